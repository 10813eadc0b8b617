#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace platform {

// Windows-1252 is what files made on German Windows workstations (INI, protocols, CSV, RTF) are written in.
QString fromCp1252(QByteArrayView bytes);
QByteArray toCp1252(const QString& text);   // a character outside the code page becomes one '?'
// The same for text given as valid UTF-8 (check it first), appended to `out` without a QString on the way.
void appendCp1252(QByteArray& out, QByteArrayView utf8);

// UTF-8 when textKodierung finds the bytes in UTF-8, else Windows-1252 (a file of both too). `wasUtf8`
// tells which. NUL bytes are decoded as they stand: a reader of files that may come in another encoding
// asks textKodierung itself.
QString decodeUtf8OrCp1252(const QByteArray& bytes, bool* wasUtf8 = nullptr);

// The encoding of a file that is text in neither UTF-8 nor Windows-1252: "UTF-16 LE"/"UTF-16 BE"/"UTF-32 LE"/
// "UTF-32 BE" by the byte-order mark, or when its NUL bytes say so (most characters Latin-1 in that encoding,
// or every line feed a unit of it). Empty for anything else: a NUL byte there stands in the text, for the
// reader to name where.
QString fremdeKodierung(const QByteArray& bytes);

// Whether `bytes` hold a well-formed UTF-8 sequence of more than one byte (text in UTF-8 beyond ASCII).
bool enthaeltUtf8Folge(QByteArrayView bytes);

// How a text file of unknown origin is read: one rule for the whole file, shared by every reader of files
// that users bring (imports, the note editor).
// - A byte-order mark decides: UTF-8, or UTF-16/UTF-32 LE/BE (Art::Fremd). Without a mark, NUL bytes in the
//   pattern of one of those say Fremd too (fremdeKodierung); `bom` is then 0.
// - Else platform::zeichensatzVon decides: valid UTF-8 is UTF-8 unless Windows-1252 is certain by German
//   letters. Gemischt: `zeile` names the line of its first place that is not UTF-8 as the file has it.
//   After a UTF-8 mark every line that is no valid UTF-8 makes the file Gemischt; two marks at the start are
//   one. Zweifel: neither reading is certain (UTF-8 or Windows-1252, Windows-1252 or ISO-8859-15); `zeile`
//   names the first line in doubt, `lesarten` what its field reads as each way.
// Lines end at CR LF, LF or CR; `zeile` counts from 1.
struct TextKodierung {
    enum class Art { Utf8, Cp1252, Fremd, Gemischt, Zweifel };
    Art art = Art::Utf8;
    QString name;          // "UTF-8", "Windows-1252 (ANSI)", "UTF-16 LE", ...; Gemischt: "UTF-8"
    qsizetype bom = 0;     // bytes of the byte-order mark at the start, 0 without
    qsizetype zeile = 0;   // Gemischt: the first line not in UTF-8; Zweifel: the first line in doubt
    char32_t zeichen = 0;  // the character of UTF-8 that `zeile` names, when it is one
    QString lesarten;      // Zweifel: "in UTF-8 „Yıldız“, in Windows-1252 (ANSI) „YÄ±ldÄ±z“"
};
TextKodierung textKodierung(const QByteArray& bytes);

// The whole text of `bytes` as `k` decided, without its mark: UTF-8 and Windows-1252, and UTF-16/UTF-32 when
// a byte-order mark names them and every unit is a character. nullopt for Gemischt and Zweifel, for Fremd without a
// mark, or with a unit that is no character.
std::optional<QString> kodiertLesen(QByteArrayView bytes, const TextKodierung& k);

// Why a file that kodiertLesen does not read is refused, in German, naming the encoding or the line
// ("Die Datei ist in ... gespeichert ..."); the reader adds the file's name. Empty for Utf8 and Cp1252.
QString kodierungsFehler(const TextKodierung& k);

// A text file read by these rules: its text, or nullopt with the German reason in `fehler`. A NUL character
// is refused too, naming its line: the file is no text.
std::optional<QString> textDateiLesen(const QByteArray& bytes, QString* fehler = nullptr);

} // namespace platform
