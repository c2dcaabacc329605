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
#   Varprinto-Minus90   the printable area of Varprinto-Fraction, on a model
#                       that turns landscape pages the other way
#                       ("*LandscapeOrientation: Minus90")
#   Varprinto-Odd       a paper of 425.2 x 596.69 pt (no whole points), and
#                       papers of the user's own size ("media=Custom.WxHmm")
#                       with margins of 5.5, 6.25, 7.75 and 8.5 pt (left,
#                       bottom, right, top)
#   Varprinto-NoArea    A4 without a printable area in its model
#   Varprinto-Outside   A4 whose printable area reaches beyond the paper on
#                       the left and the top
#   Varprinto-Upside    A4 whose printable area is upside down
#   Varprinto-Tiny      a paper of 1 x 1 pt
#   Varprinto-Huge      a paper of 100000 x 100000 pt
#   Varprinto-Driverless-Legal
#   Varprinto-Driverless-A4
#                       queues without a model for driverless printers: each
#                       an IPP printer of its own (ippeveprinter, on a port
#                       of localhost, with a message bus of its own) that
#                       takes PDF; the first reports Legal as its default
#                       paper with its margins ("media-col-default": 3 mm
#                       left, 8.5 mm top, 12 mm right, 4.23 mm bottom), the
#                       second only A4 ("media-default") and the margins it
#                       supports (at most 5, 4, 7 and 6 mm)
#   Varprinto-Refuse    as Varprinto-PDF, but refusing every job (cupsreject)
#   Varprinto-Stopped   as Varprinto-PDF, but stopped (cupsdisable): jobs wait
#
# Every job a queue prints lands whole as <work folder>/pdf/job-<id>.pdf: the
# document goes through CUPS's pdftopdf filter and then unchanged to a small
# backend, so the text stays text (pdftotext reads it back). Each queue's
# model is <work folder>/conf/<queue>.ppd; its "*ImageableArea" line is the
# printable area the printer declares. The driverless printers keep what
# they print as <work folder>/ipp/out/<queue>-<n>.pdf, the document as the
# queue passed it on; their attributes are <work folder>/ipp/<queue>.conf.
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
#   apt-get install -y --no-install-recommends cups cups-ipp-utils dbus-daemon
# (the scheduler, lpadmin/lpstat/cupsaccept and cups-filters' pdftopdf;
# pdftotext comes with it, in poppler-utils; ippeveprinter and the message
# bus for the driverless printers).
# Runs as root: the scheduler hands the filters to the user "lp", which
# must be able to reach the work folder (every folder above it searchable).
set -euo pipefail

default_queue=Varprinto-PDF
# Each queue and the papers its model offers, the default first: for each
# paper its name, its size (width and length in points) and the printable
# area ("*ImageableArea": left, bottom, right and top edges in points; "-"
# for none).
queues=(Varprinto-PDF Varprinto-Full Varprinto-Wide Varprinto-Fraction Varprinto-Letter Varprinto-Coupon
        Varprinto-Raw Varprinto-Refuse Varprinto-Stopped Varprinto-Minus90 Varprinto-Odd Varprinto-NoArea
        Varprinto-Outside Varprinto-Upside Varprinto-Tiny Varprinto-Huge)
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
    [Varprinto-Minus90]="A4:595:842:5.67 11.34 572.32 824.99"
    [Varprinto-Odd]="Odd:425.2:596.69:10.5 12.25 414.7 584.44"
    [Varprinto-NoArea]="A4:595:842:-"
    [Varprinto-Outside]="A4:595:842:-20 12 583 900"
    [Varprinto-Upside]="A4:595:842:12 824 583 12"
    [Varprinto-Tiny]="Tiny:1:1:0 0 1 1"
    [Varprinto-Huge]="Huge:100000:100000:12 12 99988 99988"
)
# How a queue's model turns landscape pages (Plus90 when not given), and
# lines of its model beside its papers (papers of the user's own size).
declare -A landscape_turns=([Varprinto-Minus90]=Minus90)
declare -A model_extras=(
    [Varprinto-Odd]='*VariablePaperSize: True
*MaxMediaWidth: "1000"
*MaxMediaHeight: "2000"
*HWMargins: 5.5 6.25 7.75 8.5
*CustomPageSize True: "pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice"
*ParamCustomPageSize Width: 1 points 36 1000
*ParamCustomPageSize Height: 2 points 36 2000
*ParamCustomPageSize WidthOffset: 3 points 0 0
*ParamCustomPageSize HeightOffset: 4 points 0 0
*ParamCustomPageSize Orientation: 5 int 0 0'
)
# The driverless printers: each queue's attributes of its printer about its
# paper (ippeveprinter's attribute file; sizes and margins in hundredths of
# a millimetre).
driverless=(Varprinto-Driverless-Legal Varprinto-Driverless-A4)
declare -A driverless_media=(
    [Varprinto-Driverless-Legal]='ATTR keyword media-default na_legal_8.5x14in
ATTR keyword media-supported na_legal_8.5x14in,na_letter_8.5x11in,iso_a4_210x297mm
ATTR integer media-left-margin-supported 0,300
ATTR integer media-top-margin-supported 0,850
ATTR integer media-right-margin-supported 0,1200
ATTR integer media-bottom-margin-supported 0,423
ATTR collection media-col-default {
  MEMBER collection media-size {
    MEMBER integer x-dimension 21590
    MEMBER integer y-dimension 35560
  }
  MEMBER keyword media-size-name na_legal_8.5x14in
  MEMBER integer media-left-margin 300
  MEMBER integer media-top-margin 850
  MEMBER integer media-right-margin 1200
  MEMBER integer media-bottom-margin 423
}'
    [Varprinto-Driverless-A4]='ATTR keyword media-default iso_a4_210x297mm
ATTR keyword media-supported iso_a4_210x297mm,na_letter_8.5x11in
ATTR integer media-left-margin-supported 0,500
ATTR integer media-top-margin-supported 0,400
ATTR integer media-right-margin-supported 0,700
ATTR integer media-bottom-margin-supported 0,600
ATTR collection media-col-default {
  MEMBER keyword media-source main
}
ATTR collection media-col-database {
  MEMBER keyword media-source main
}'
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
    if [ "$setup" = queues ]; then
        missing=()
        for tool in ippeveprinter dbus-daemon; do
            command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
        done
        [ -x /usr/lib/cups/backend/ipp ] || missing+=(/usr/lib/cups/backend/ipp)
        [ ${#missing[@]} -eq 0 ] || die "missing ${missing[*]} (the driverless printers); install them with:" \
            "apt-get install -y --no-install-recommends cups-ipp-utils dbus-daemon"
    fi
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
    # The system's IPP backend, for the driverless printers (and, for the
    # tests, printers at an encrypted address).
    ln -sfn /usr/lib/cups/backend/ipp "$work/bin/backend/ipp"
    ln -sfn /usr/lib/cups/backend/ipp "$work/bin/backend/ipps"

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
    local sizes="" regions="" areas="" dimensions="" entries=() landscape=${landscape_turns[$name]:-Plus90}
    IFS=';' read -r -a entries <<<"$list"
    for entry in "${entries[@]}"; do
        IFS=':' read -r paper width length area <<<"$entry"
        [ -n "$default" ] || default=$paper
        sizes+="*PageSize $paper/$paper: \"<</PageSize[$width $length]/ImagingBBox null>>setpagedevice\""$'\n'
        regions+="*PageRegion $paper/$paper: \"<</PageSize[$width $length]/ImagingBBox null>>setpagedevice\""$'\n'
        [ "$area" = - ] || areas+="*ImageableArea $paper/$paper: \"$area\""$'\n'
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
*LandscapeOrientation: ${landscape}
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
    [ -z "${model_extras[$name]:-}" ] || printf '%s\n' "${model_extras[$name]}" >>"$conf/$name.ppd"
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

# --- The driverless printers ------------------------------------------------------------

ipp=$work/ipp

# A TCP port of localhost where nothing answers: the first free one of a
# range chosen from the work folder, so that the printers of other work
# folders look elsewhere.
free_port() {
    local base p
    base=$((20000 + $(printf '%s' "$work" | cksum | cut -d' ' -f1) % 20000))
    for ((p = base; p < base + 200; p++)); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
            echo "$p"
            return 0
        fi
    done
    return 1
}

# Whether the process named in a pid file lives.
pid_alive() {
    local pid
    pid=$(cat "$1" 2>/dev/null || true)
    [[ "$pid" =~ ^[0-9]+$ ]] && alive "$pid"
}

# The message bus the printers need to start (they would announce
# themselves on it; here nothing listens).
start_bus() {
    if pid_alive "$ipp/bus.pid" && [ -S "$ipp/bus.sock" ]; then return 0; fi
    rm -f "$ipp/bus.sock"
    cat >"$ipp/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<!-- Written by cups-printer.sh: the message bus of the driverless printers. -->
<busconfig>
  <type>system</type>
  <listen>unix:path=$ipp/bus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
EOF
    dbus-daemon --config-file="$ipp/bus.conf" --fork --print-pid >"$ipp/bus.pid" 2>>"$log/bus.log" 9>&- ||
        die "the message bus does not start: $(tail -n 5 "$log/bus.log")"
    for _ in $(seq 50); do
        [ -S "$ipp/bus.sock" ] && return 0
        sleep 0.1
    done
    die "the message bus does not listen on $ipp/bus.sock"
}

# Starts a queue's driverless printer (when it does not run yet) and makes
# the queue, without a model, for it.
add_driverless() {
    local q=$1 port=""
    if pid_alive "$ipp/$q.pid"; then port=$(cat "$ipp/$q.port" 2>/dev/null || true); fi
    if [ -z "$port" ] || ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        port=$(free_port) || die "no free port on localhost for $q"
        printf '%s\n' 'ATTR mimeMediaType document-format-supported application/pdf' \
            "${driverless_media[$q]}" >"$ipp/$q.conf"
        # What the printer prints is kept whole as out/<queue>-<n>.pdf.
        cat >"$ipp/keep-$q" <<EOF
#!/bin/sh
n=\$(date +%s%N)
cp -- "\$1" "$ipp/out/.$q-\$n.part" && mv -f -- "$ipp/out/.$q-\$n.part" "$ipp/out/$q-\$n.pdf"
EOF
        chmod 0755 "$ipp/keep-$q"
        mkdir -p "$ipp/spool-$q"
        # A printer started just after its message bus may find the bus not
        # yet ready and stop at once: it is started again.
        local tries=0 waited
        while :; do
            DBUS_SYSTEM_BUS_ADDRESS="unix:path=$ipp/bus.sock" setsid ippeveprinter -r off -n localhost -p "$port" \
                -a "$ipp/$q.conf" -c "$ipp/keep-$q" -d "$ipp/spool-$q" "$q" \
                </dev/null >>"$log/$q.log" 2>&1 9>&- &
            echo $! >"$ipp/$q.pid"
            echo "$port" >"$ipp/$q.port"
            waited=0
            until (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || ! pid_alive "$ipp/$q.pid"; do
                [ $waited -lt 100 ] || die "the printer of $q does not answer on port $port"
                sleep 0.1
                waited=$((waited + 1))
            done
            pid_alive "$ipp/$q.pid" && break
            tries=$((tries + 1))
            [ $tries -lt 5 ] || die "the printer of $q stops at once: $(tail -n 5 "$log/$q.log")"
            sleep 0.5
        done
    fi
    lpadmin -p "$q" -v "ipp://localhost:$port/ipp/print" -o printer-error-policy=abort-job \
        -D "Driverless printer on port $port" >/dev/null 2>"$log/lpadmin.err" ||
        die "lpadmin could not make the queue $q: $(cat "$log/lpadmin.err")"
    cupsaccept "$q" || die "the queue $q does not take jobs"
    cupsenable "$q" || die "the queue $q cannot be enabled"
}

add_driverless_queues() {
    mkdir -p "$ipp/out"
    start_bus
    local q
    for q in "${driverless[@]}"; do add_driverless "$q"; done
}

stop_driverless() {
    local f pid
    for f in "$ipp"/*.pid; do
        [ -e "$f" ] || continue
        pid=$(cat "$f" 2>/dev/null || true)
        if [[ "$pid" =~ ^[0-9]+$ ]]; then kill -TERM "$pid" 2>/dev/null || true; fi
        rm -f "$f"
    done
    rm -f "$ipp/bus.sock"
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
            add_driverless_queues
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
    stop_driverless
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
