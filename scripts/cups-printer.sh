#!/usr/bin/env bash
# A private print system for trying the printing program on real printer
# queues: a CUPS scheduler of its own (configuration, spool, logs and socket in
# one work folder; no network port, the system's own scheduler untouched)
# with these PDF queues, each a printer model of its own:
#
#   Varprinto-PDF       the default printer; A4, printable area 4.23 mm from
#                       the left, right and bottom edges and 6.35 mm from the top
#   Varprinto-Full      A4, the whole page printable
#   Varprinto-Wide      A4, printable area 6.00 mm from the left, 10.94 mm from
#                       the top, 8.82 mm from the right, 7.06 mm from the bottom
#   Varprinto-Fraction  A4, printable area 2 mm from the left, 6 mm from the
#                       top, 8 mm from the right, 4 mm from the bottom: edges
#                       that are not whole points
#   Varprinto-Letter    Letter by default, A4 offered too; printable area
#                       18.5 pt from the left and right edges, 18.25 pt from
#                       the top and bottom
#   Varprinto-Coupon    one paper only, a coupon of 232.44 x 538.58 pt (82 x
#                       190 mm, not whole points); printable area 4.25 pt
#                       from the left, 8.75 pt from the top, 5.5 pt from the
#                       right, 6.5 pt from the bottom
#   Varprinto-Raw       no model at all (a raw queue): the print system knows
#                       no paper for it and passes the document on as it is
#   Varprinto-Refuse    as Varprinto-PDF, but refusing every job (cupsreject)
#   Varprinto-Stopped   as Varprinto-PDF, but stopped (cupsdisable): jobs wait
#
# Every job a queue prints lands whole as <work folder>/pdf/job-<id>.pdf: the
# document goes through CUPS's pdftopdf filter and then unchanged to a small
# backend, so the text stays text (pdftotext reads it back). Each queue's
# model is <work folder>/conf/<queue>.ppd; its "*ImageableArea" line is the
# printable area the printer declares.
#
#   cups-printer.sh start <workdir> [<setup>]
#                                     starts the scheduler (if it is not
#                                     running yet), sets up the queues and
#                                     prints the variables a client needs:
#                                       export CUPS_SERVER=<workdir>/cups.sock
#                                       export VARMOLA_PDF_DIR=<workdir>/pdf
#   cups-printer.sh stop <workdir>    stops it (nothing to do when it is not
#                                     running)
#   cups-printer.sh status <workdir>  exit 0 when the scheduler answers
#
# The setup is one of:
#   queues       (the default) the queues above, Varprinto-PDF the default
#   no-default   the same queues, none of them the default
#   no-printers  no queue at all
# A scheduler started again with another setup is set up anew: queues are
# added or removed and the default set or cleared. The tests look for the
# other two setups beside the first one's work folder: <workdir>-no-default
# and <workdir>-no-printers.
#
# Every call is safe to run again. The packages come from the caller:
#   apt-get install -y --no-install-recommends cups
# (the scheduler, lpadmin/lpstat/cupsaccept and cups-filters' pdftopdf;
# pdftotext comes with it, in poppler-utils).
# Runs as root: the scheduler hands the filters to the user "lp", which
# must be able to reach the work folder (every folder above it searchable).
set -euo pipefail

default_queue=Varprinto-PDF
# Each queue and the papers its model offers, the default first: for each
# paper its name, its size (width and length in points) and the printable
# area ("*ImageableArea": left, bottom, right and top edges in points).
queues=(Varprinto-PDF Varprinto-Full Varprinto-Wide Varprinto-Fraction Varprinto-Letter Varprinto-Coupon
        Varprinto-Raw Varprinto-Refuse Varprinto-Stopped)
declare -A papers=(
    [Varprinto-PDF]="A4:595:842:12 12 583 824"
    [Varprinto-Full]="A4:595:842:0 0 595 842"
    [Varprinto-Wide]="A4:595:842:17 20 570 811"
    [Varprinto-Fraction]="A4:595:842:5.67 11.34 572.32 824.99"
    [Varprinto-Letter]="Letter:612:792:18.5 18.25 593.5 773.75;A4:595:842:18.5 18.25 576.5 823.75"
    [Varprinto-Coupon]="Coupon:232.44:538.58:4.25 6.5 226.94 529.83"
    [Varprinto-Raw]=""
    [Varprinto-Refuse]="A4:595:842:12 12 583 824"
    [Varprinto-Stopped]="A4:595:842:12 12 583 824"
)
export PATH="$PATH:/usr/sbin:/sbin"  # cupsd, lpadmin, cupsaccept, cupsenable

die() {
    echo "cups-printer: $*" >&2
    exit 1
}
say() { echo "cups-printer: $*" >&2; }

usage() {
    echo "usage: $0 start <workdir> [queues|no-default|no-printers]" >&2
    echo "       $0 stop|status <workdir>" >&2
    exit 2
}

[ $# -eq 2 ] || { [ $# -eq 3 ] && [ "$1" = start ]; } || usage
command=$1
[ -n "$2" ] || usage
setup=${3:-queues}
case "$setup" in
    queues | no-default | no-printers) ;;
    *) usage ;;
esac
if [ "$command" = start ]; then
    mkdir -p -- "$2" 2>/dev/null || die "cannot make the work folder $2"
elif [ ! -d "$2" ]; then
    say "no scheduler runs for $2 (no such folder)"
    [ "$command" = stop ] && exit 0
    exit 1
fi
work=$(cd -- "$2" && pwd -P)
# One call at a time for a work folder.
exec 9>>"$work/.lock"
flock -w 60 9 || die "another cups-printer.sh call holds $work/.lock"
sock=$work/cups.sock
pidfile=$work/cupsd.pid
conf=$work/conf
out=$work/pdf
log=$work/log

# The scheduler's configuration takes paths without blanks, and a socket
# path must fit the 108 bytes of a Unix socket address.
[[ "$work" != *[[:space:]]* ]] || die "the work folder's path has blanks: $work"
[ ${#sock} -lt 100 ] || die "the work folder's path is too long for a socket: $sock"

# The pid of our scheduler when it runs (started with this work folder's
# configuration), else nothing.
running_pid() {
    [ -f "$pidfile" ] || return 0
    local pid
    pid=$(cat "$pidfile" 2>/dev/null || true)
    [[ "$pid" =~ ^[0-9]+$ ]] || return 0
    [ -r "/proc/$pid/cmdline" ] || return 0
    if tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "-c $conf/cupsd.conf"; then echo "$pid"; fi
}

# Whether a process lives (a finished one waiting to be reaped does not).
alive() {
    kill -0 "$1" 2>/dev/null || return 1
    local state
    state=$(sed -n 's/^[0-9]* (.*) \([A-Za-z]\).*/\1/p' "/proc/$1/stat" 2>/dev/null || true)
    [ "$state" != Z ] && [ "$state" != X ]
}

answers() { CUPS_SERVER=$sock lpstat -r 2>/dev/null | grep -q "is running"; }

print_env() {
    printf 'export CUPS_SERVER=%q\n' "$sock"
    printf 'export VARMOLA_PDF_DIR=%q\n' "$out"
}

check_tools() {
    local missing=()
    for tool in cupsd lpadmin lpstat cupsaccept cupsenable cupsreject cupsdisable setpriv flock; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    [ -x /usr/lib/cups/filter/pdftopdf ] || missing+=(/usr/lib/cups/filter/pdftopdf)
    [ -d /usr/share/cups/mime ] || missing+=(/usr/share/cups/mime)
    [ ${#missing[@]} -eq 0 ] ||
        die "missing ${missing[*]}; install them with: apt-get install -y --no-install-recommends cups"
    [ "$(id -u)" -eq 0 ] || die "run this as root (the scheduler starts its filters as the user lp)"
    id lp >/dev/null 2>&1 || die "there is no user lp to run the filters"
}

write_config() {
    mkdir -p "$conf/ppd" "$work/spool/tmp" "$work/cache" "$work/state" "$log" "$out" "$work/bin/backend"
    # The filters run as lp: they read the spooled documents and write their
    # temporary files here.
    chmod 0755 "$work"
    chown root:lp "$work/spool" "$work/spool/tmp"
    chmod 0710 "$work/spool"
    chmod 01770 "$work/spool/tmp"
    if ! setpriv --reuid=lp --regid=lp --clear-groups test -x "$work/spool" 2>/dev/null; then
        die "the user lp cannot reach $work (a folder above it is closed): choose another work folder"
    fi

    cat >"$conf/cups-files.conf" <<EOF
# Written by cups-printer.sh: everything of this scheduler stays in $work.
ServerRoot $conf
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ServerBin $work/bin
DataDir /usr/share/cups
AccessLog $log/access_log
ErrorLog $log/error_log
PageLog $log/page_log
Printcap $work/state/printcap
User lp
Group lp
SystemGroup root
FileDevice No
EOF
    cat >"$conf/cupsd.conf" <<EOF
# Written by cups-printer.sh: a socket only, no network, no browsing.
Listen $sock
Browsing No
BrowseLocalProtocols none
WebInterface No
LogLevel info
MaxLogSize 0
PreserveJobHistory Yes
PreserveJobFiles No
ErrorPolicy abort-job
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

    # Programs: the system's filters, and one backend of our own beside the
    # system's backends.
    for d in cgi-bin daemon driver filter monitor notifier; do
        [ -e "/usr/lib/cups/$d" ] && ln -sfn "/usr/lib/cups/$d" "$work/bin/$d"
    done
    cat >"$work/bin/backend/pdfdir" <<'EOF'
#!/bin/sh
# Writes each job's document to the folder of the device URI (pdfdir:/folder)
# as job-<id>.pdf; the file appears under that name only when it is whole.
if [ $# -eq 0 ]; then
    echo 'file pdfdir "Unknown" "PDF files in a folder"'
    exit 0
fi
dir=${DEVICE_URI#pdfdir:}
if [ ! -d "$dir" ]; then
    echo "ERROR: no folder $dir" >&2
    exit 1
fi
part="$dir/.job-$1.part"
if [ $# -ge 6 ]; then
    cat -- "$6" >"$part" || exit 1
else
    cat >"$part" || exit 1
fi
chmod 0644 "$part" && mv -f -- "$part" "$dir/job-$1.pdf" || exit 1
echo "INFO: written $dir/job-$1.pdf" >&2
exit 0
EOF
    chmod 0700 "$work/bin/backend/pdfdir"  # runs as root: writes where the caller reads

    local q
    for q in "${queues[@]}"; do
        if [ -n "${papers[$q]}" ]; then write_ppd "$q" "${papers[$q]}"; else rm -f "$conf/$q.ppd"; fi
    done
}

# A queue's model: the papers given ("name:width:length:area;..."), the
# first the default; the document passes the pdftopdf filter and then goes
# unchanged to the backend. No Duplex option: libcups 2.4 loses two strings
# of it each time a client reads the model, which the sanitizer build
# reports as leaks.
write_ppd() {
    local name=$1 list=$2 entry paper width length area default=""
    local sizes="" regions="" areas="" dimensions="" entries=()
    IFS=';' read -r -a entries <<<"$list"
    for entry in "${entries[@]}"; do
        IFS=':' read -r paper width length area <<<"$entry"
        [ -n "$default" ] || default=$paper
        sizes+="*PageSize $paper/$paper: \"<</PageSize[$width $length]/ImagingBBox null>>setpagedevice\""$'\n'
        regions+="*PageRegion $paper/$paper: \"<</PageSize[$width $length]/ImagingBBox null>>setpagedevice\""$'\n'
        areas+="*ImageableArea $paper/$paper: \"$area\""$'\n'
        dimensions+="*PaperDimension $paper/$paper: \"$width $length\""$'\n'
    done
    cat >"$conf/$name.ppd" <<EOF
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VARPDF.PPD"
*Manufacturer: "Varmola"
*Product: "(Varmola PDF)"
*ModelName: "Varmola PDF file printer $name"
*ShortNickName: "Varmola PDF"
*NickName: "Varmola PDF file printer $name"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: $default
EOF
    printf '%s' "$sizes" >>"$conf/$name.ppd"
    printf '%s\n' '*CloseUI: *PageSize' '*OpenUI *PageRegion: PickOne' '*OrderDependency: 10 AnySetup *PageRegion' \
        "*DefaultPageRegion: $default" >>"$conf/$name.ppd"
    printf '%s' "$regions" >>"$conf/$name.ppd"
    printf '%s\n' '*CloseUI: *PageRegion' "*DefaultImageableArea: $default" >>"$conf/$name.ppd"
    printf '%s' "$areas" >>"$conf/$name.ppd"
    printf '%s\n' "*DefaultPaperDimension: $default" >>"$conf/$name.ppd"
    printf '%s' "$dimensions" >>"$conf/$name.ppd"
}

# The scheduler's own default destination, or nothing: lpstat asked with
# none of the user's choices (LPDEST, PRINTER, the options files).
default_destination() {
    env -u LPDEST -u PRINTER HOME="$work/state" CUPS_SERVERROOT="$conf" CUPS_SERVER="$sock" \
        lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p' || true
}

# Makes every queue (again) with its model, its device and its state.
add_queues() {
    local q model
    for q in "${queues[@]}"; do
        model=(-P "$conf/$q.ppd")
        [ -n "${papers[$q]}" ] || model=(-m raw)
        lpadmin -p "$q" -v "pdfdir:$out" "${model[@]}" -o printer-error-policy=abort-job \
            -D "PDF files in $out" >/dev/null 2>"$log/lpadmin.err" ||
            die "lpadmin could not make the queue $q: $(cat "$log/lpadmin.err")"
        case "$q" in
            Varprinto-Refuse)
                cupsenable "$q" || die "the queue $q cannot be enabled"
                cupsreject -r "this queue refuses every job" "$q" || die "the queue $q cannot be made to refuse jobs"
                ;;
            Varprinto-Stopped)
                cupsaccept "$q" || die "the queue $q does not take jobs"
                cupsdisable -r "this queue is stopped" "$q" || die "the queue $q cannot be stopped"
                ;;
            *)
                cupsaccept "$q" || die "the queue $q does not take jobs"
                cupsenable "$q" || die "the queue $q cannot be enabled"
                ;;
        esac
    done
}

start() {
    check_tools
    # Written each time (a running scheduler reads its own files only when
    # it starts; the queue's model is read again below).
    write_config
    local pid
    pid=$(running_pid)
    if [ -n "$pid" ] && answers; then
        say "the scheduler runs already (pid $pid)"
    else
        if [ -n "$pid" ]; then
            say "the scheduler (pid $pid) does not answer: starting it anew"
            kill -TERM "$pid" 2>/dev/null || true
            for _ in $(seq 50); do alive "$pid" || break; sleep 0.1; done
            kill -KILL "$pid" 2>/dev/null || true
        fi
        rm -f "$sock" "$pidfile"
        cupsd -t -c "$conf/cupsd.conf" -s "$conf/cups-files.conf" >"$log/config-check" 2>&1 ||
            die "the scheduler rejects its configuration: $(cat "$log/config-check")"
        # A session of its own: the scheduler outlives this script and the
        # shell that called it.
        setsid cupsd -f -c "$conf/cupsd.conf" -s "$conf/cups-files.conf" </dev/null >>"$log/cupsd.out" 2>&1 9>&- &
        pid=$!
        echo "$pid" >"$pidfile"
        local waited=0
        until answers; do
            if ! alive "$pid"; then
                die "the scheduler stopped at once; its log: $(tail -n 20 "$log/error_log" "$log/cupsd.out" 2>/dev/null)"
            fi
            [ $waited -lt 200 ] || die "the scheduler does not answer on $sock after 20 s (log: $log/error_log)"
            sleep 0.1
            waited=$((waited + 1))
        done
        say "the scheduler runs (pid $pid) on $sock"
    fi

    export CUPS_SERVER=$sock
    local q
    case "$setup" in
        no-printers)
            # Every queue goes, whatever an earlier setup left.
            for q in $(lpstat -e 2>/dev/null); do
                lpadmin -x "$q" || die "the queue $q cannot be removed"
            done
            [ -z "$(lpstat -e 2>/dev/null)" ] || die "queues are left: $(lpstat -e)"
            ;;
        no-default)
            # A default is cleared by removing its queue; it is made anew below.
            q=$(default_destination)
            if [ -n "$q" ]; then lpadmin -x "$q" || die "the default queue $q cannot be removed"; fi
            add_queues
            [ -z "$(default_destination)" ] || die "the scheduler still has a default: $(default_destination)"
            ;;
        queues)
            add_queues
            lpadmin -d "$default_queue" || die "the queue cannot be made the default"
            [ "$(default_destination)" = "$default_queue" ] || die "the default printer is not $default_queue"
            ;;
    esac
    print_env | tee "$work/env"
}

stop() {
    local pid
    pid=$(running_pid)
    if [ -z "$pid" ]; then
        say "no scheduler runs for $work"
    else
        kill -TERM "$pid" 2>/dev/null || true
        local waited=0
        while alive "$pid"; do
            if [ $waited -ge 100 ]; then
                say "the scheduler (pid $pid) did not stop in 10 s: killing it"
                kill -KILL "$pid" 2>/dev/null || true
                break
            fi
            sleep 0.1
            waited=$((waited + 1))
        done
        say "the scheduler (pid $pid) stopped"
    fi
    rm -f "$sock" "$pidfile"
}

case "$command" in
    start) start ;;
    stop) stop ;;
    status)
        if [ -n "$(running_pid)" ] && answers; then
            say "the scheduler answers on $sock"
        else
            say "no scheduler answers on $sock"
            exit 1
        fi
        ;;
    *) usage ;;
esac
