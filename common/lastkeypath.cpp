/*
 * Reads and writes the one-line record of the last saved key, and splits the recorded path into
 * the folder and name an open dialog starts with.
 */
#include "common/lastkeypath.h"

#include <QFile>

#include "common/filesizes.h"
#include "common/textfile.h"

std::optional<QString> ReadLastKeyPath(const QString& file) {
    const std::optional<QStringList> lines = ReadLines(file, filesize::kOneLine);
    if (!lines) return std::nullopt;
    if (lines->isEmpty()) return QString();
    QString path = lines->first().trimmed();
    // A lone quote both starts and ends the text; the size test leaves it as it is.
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) path = path.mid(1, path.size() - 2);
    return path;
}

DialogPreset PresetFromPath(QStringView path) {
    // A missing separator gives -1, so the later one wins: "C:\keys/a.txt" splits after index 7.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (slash < 0) return {QString(), path.toString()};
    return {path.left(slash + 1).toString(), path.mid(slash + 1).toString()};
}

KeyDialogStart KeyOpenDialogStart(const QString& programFolder) {
    KeyDialogStart start{programFolder, std::nullopt};
    if (const std::optional<QString> last = ReadLastKeyPath(programFolder + QLatin1Char('/') + LastKeyPathFileName())) {
        const DialogPreset preset = PresetFromPath(*last);
        if (!preset.folder.isEmpty()) start.folder = preset.folder;
        // An empty record still sets an empty name, unlike an unreadable file.
        start.name = preset.name;
    }
    return start;
}

bool WriteLastKeyPath(const QString& file, const QString& keyFilePath) {
    MakeWritable(file);
    return WriteLines(file, {keyFilePath}, filesize::kOneLine);
}
