/*
 * Unzip finds the zip's end record, walks the central directory from it, and locates each member's
 * data through that member's local header, inflating raw-deflate members. A missing file or a file
 * with no end record gives an empty map. ReadSheet unzips the workbook and collects the shared
 * strings in document order. It then walks the first worksheet, remembering the last cell
 * element's reference and type, so that the value or inline text that follows is stored under that
 * cell.
 */
#pragma once

// An .xlsx workbook read back as a reader of the file would: its members unzipped and the first
// worksheet's cells with their values as the file writes them.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

// Reads the members of a zip file (an .xlsx): stored or deflated, as libxlsxwriter writes them.
inline QMap<QString, QByteArray> Unzip(const QString &path)
{
    QMap<QString, QByteArray> members;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return members;
    const QByteArray zip = file.readAll();
    const auto u16 = [&zip](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&zip](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    // The end record is searched from the back. At offset 10 it holds the entry count, and at 16
    // the offset where the central directory starts.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return members;
    qsizetype entry = u32(end + 16);
    for (int i = 0; i < u16(end + 10); ++i) {
        // Central entry fields sit at these offsets: method 10, packed size 20, full size 24, name
        // length 28, extra 30, comment 32, local header 42, name at 46.
        const quint16 method = u16(entry + 10);
        const quint32 packed = u32(entry + 20);
        const quint32 size = u32(entry + 24);
        const quint16 nameLength = u16(entry + 28);
        const QString name = QString::fromUtf8(zip.mid(entry + 46, nameLength));
        const qsizetype local = u32(entry + 42);
        // The local header has its own name and extra lengths, which may differ from the central
        // entry's. For example, a local header at 0 with a 19-byte name and no extra puts the data
        // at 49.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray content = zip.mid(data, packed);
        // Method 8 is deflate, read as a raw stream (-MAX_WBITS) by a single Z_FINISH call into a
        // buffer of the recorded full size; any other method is kept as it was read.
        if (method == 8) {
            QByteArray out(qsizetype(size), '\0');
            z_stream stream{};
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef *>(content.data());
            stream.avail_in = uInt(content.size());
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            content = out;
        }
        members.insert(name, content);
        // With a 19-byte name and no extra or comment, the next entry starts 65 bytes on.
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    return members;
}

struct TCell
{
    // True only for shared or inline strings; numbers and other typed values keep their written
    // text with this false.
    bool IsText = false;
    QString Value;
};

// The first worksheet's cells by reference ("A1"), shared and inline strings resolved.
inline QMap<QString, TCell> ReadSheet(const QString &path)
{
    const QMap<QString, QByteArray> members = Unzip(path);
    QStringList shared;
    // A workbook with no shared strings member gives an empty reader, so no string is collected.
    QXmlStreamReader strings(members.value(QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("t"))
            shared.append(strings.readElementText());
    }
    QMap<QString, TCell> cells;
    QXmlStreamReader sheet(members.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    QString type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            // A shared index past the list yields an empty text through value(); cells with
            // neither a value nor inline text are never inserted.
            cells.insert(ref,
                         type == QLatin1String("s") ? TCell{true, shared.value(v.toInt())} : TCell{false, v});
        } else if (sheet.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
            cells.insert(ref, TCell{true, sheet.readElementText()});
        }
    }
    return cells;
}
