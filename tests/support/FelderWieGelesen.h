#pragma once
// The table test "a field left alone goes back exactly as stored", shared by the folders whose windows
// join it: the hard values of a stored row, a row of the table and the run over one row.
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "core/Record.h"
#include "core/RowUpdate.h"
#include "db/Connection.h"
#include "support/FormDriver.h"

namespace testsupport::felder {

inline const QString kBau = QString::fromUtf8("\xF0\x9F\x8F\x97");   // one character, two UTF-16 units
inline const QString kMemo = QString::fromUtf8("Zeile 1\r\nZeile 2\rZeile 3\xE2\x80\xA8Kasse\xC2\xA0Nord\n");
inline const QString kNbsp = QString::fromUtf8("\xC2\xA0");
inline const QDateTime kAcht(QDate(2024, 3, 1), QTime(8, 0));

// `laenge` characters: `anfang`, x's, and `ende` (one character) last.
inline QString voll(const QString& anfang, int laenge, const QString& ende = {}) {
    return anfang + QString(laenge - anfang.size() - (ende.isEmpty() ? 0 : 1), QLatin1Char('x')) + ende;
}

// A stored number without its trailing zeros ("4.00", "4" -> "4"), a text as it stands.
inline std::string ohneNullen(QString s) {
    s = s.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char(' ')))
        while (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))) {
            const bool punkt = s.endsWith(QLatin1Char('.'));
            s.chop(1);
            if (punkt) break;
        }
    return s.toStdString();
}

// A value as the engine hands it, to the byte: its type and its text.
inline std::string roh(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return "NULL";
    const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray().toHex() : v.toString().toUtf8();
    return std::string(v.typeName()) + ":" + bytes.toStdString();
}

// Sets the text of the field named `feld` in `fenster` as the user's edit would: a line, the line of a combo
// box, or a memo (its text replaced).
inline void bearbeite(QWidget& fenster, const QString& feld, const QString& text) {
    if (auto* m = fenster.findChild<QPlainTextEdit*>(feld)) return m->setPlainText(text);
    if (auto* c = fenster.findChild<QComboBox*>(feld); c && c->lineEdit()) return testsupport::bearbeite(c->lineEdit(), text);
    auto* e = fenster.findChild<QLineEdit*>(feld);
    ASSERT_NE(e, nullptr) << feld.toStdString();
    testsupport::bearbeite(e, text);
}

// A window of the table, for a test fixture T.
template <class T>
struct Fenster {
    const char* was;
    const char* tabelle;
    core::Record zeile;                    // as stored, its key included (else drawn)
    const char* feld;                      // the column the user changes
    QString wert;                          // ... and what it holds afterwards
    QStringList vomProgramm;               // columns the save sets itself (stamps)
    // Opens the real window on row `lfdNr`, changes that field to `wert` and saves.
    std::function<void(T&, int lfdNr, const QString& wert)> aendern;
    const char* schluessel = "LfdNr";      // the table's key column
};

// Stores the row, lets the window change its field, and checks the change is saved and every other
// column is byte for byte as stored; `meldungen` says what the window told the user.
template <class T>
void pruefe(std::type_identity_t<T>& test, db::Connection& c, const Fenster<T>& f, const std::function<QString()>& meldungen) {
    SCOPED_TRACE(f.was);
    core::Record zeile = f.zeile;
    const QString schluessel = QLatin1String(f.schluessel);
    int lfdNr = zeile.toInt(schluessel);
    if (zeile.has(schluessel)) core::insertRecord(c, f.tabelle, zeile);
    else lfdNr = int(core::insertRecordReturningId(c, f.tabelle, zeile, schluessel));
    const QString lies = QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(QLatin1String(f.tabelle), schluessel);
    const core::Record vorher = core::Record::fromRow(*c.first(lies, {lfdNr}));

    f.aendern(test, lfdNr, f.wert);

    const core::Record nachher = core::Record::fromRow(*c.first(lies, {lfdNr}));
    EXPECT_EQ(ohneNullen(nachher.str(f.feld)), ohneNullen(f.wert)) << "the change is saved: " << meldungen().toStdString();
    for (const QString& spalte : vorher.fields())
        if (spalte.compare(QLatin1String(f.feld), Qt::CaseInsensitive) != 0 && !f.vomProgramm.contains(spalte, Qt::CaseInsensitive)) {
            EXPECT_EQ(roh(nachher.value(spalte)), roh(vorher.value(spalte))) << spalte.toStdString();
        }
}

} // namespace testsupport::felder
