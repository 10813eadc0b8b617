// Every window that saves a record it read: the row stored with hard values in every column (line ends of
// every kind and a no-break blank in memos, texts at their column's full length, one ending in a character
// outside the BMP, decimals at the column's scale, NULL and 0, a date-time at 08:00); the real window
// opens it, the user changes one other field and saves: every other column stays byte for byte as stored.
//
// A window joins by a row in kFenster: its table, the stored row, the field the user changes and how the
// window is opened, changed and saved.
#include "contacts/VAKO_Kartei_Fakt.h"
#include "contacts/VAKO_Kartei_Fakt_form.h"
#include "contacts/Vako_Kunden_Rechnung_form.h"
#include "contacts/Vako_Kunden_form.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

using core::Record;
using testsupport::kind;

namespace {

const QString kBau = QString::fromUtf8("\xF0\x9F\x8F\x97");                 // one character, two UTF-16 units
const QString kMemo = QString::fromUtf8("Zeile 1\r\nZeile 2\rZeile 3\xE2\x80\xA8Kasse\xC2\xA0Nord\n");
const QString kNbsp = QString::fromUtf8("\xC2\xA0");
const QDateTime kAcht(QDate(2024, 3, 1), QTime(8, 0));
QString voll(const QString& anfang, int laenge, const QString& ende = {}) {   // `laenge` characters
    return anfang + QString(laenge - anfang.size() - (ende.isEmpty() ? 0 : 1), QLatin1Char('x')) + ende;
}

class FelderWieGelesen;

struct Fenster {
    const char* was;
    const char* tabelle;
    Record zeile;                          // as stored, its key "LfdNr" included
    const char* feld;                      // the column the user changes
    QString wert;                          // ... and what it holds afterwards
    QStringList vomProgramm;               // columns the save sets itself (stamps)
    // Opens the real window on row `lfdNr`, changes that field to `wert` and saves.
    std::function<void(FelderWieGelesen&, int lfdNr, const QString& wert)> aendern;
};

class FelderWieGelesen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().DBName = QStringLiteral("VAKO_7");
        dm().GlServiceLogin = true;   // every right
        dm().GlZ1 = 1;
        dm().GlMWSt1 = 19;
        dm().GlMWSt2 = 7;
        core::insertRecordReturningId(conn(), "VAKO046", Record{{"ArtNr", "WART"}, {"Text", "Wartung"}, {"VK", "80.00"}, {"USTKz", "1"}},
                                      "LfdNr");
    }

public:
    platform::ScriptedMessages msgs;

    // The customer window: opened on the customer, "Ändern", the field typed over, "Speichern".
    void kunde(int lfdNr, const QString& feld, const QString& wert) {
        contacts::TFrm_Kunden::registerWindow();
        bool gespeichert = false;
        testsupport::wennModal("TFrm_Kunden", [&](QWidget& w) {
            testsupport::SchliesseAmEnde zu(static_cast<QDialog&>(w));
            kind<QPushButton>(w, "BtnAendern")->click();
            EXPECT_EQ(static_cast<contacts::TFrm_Kunden&>(w).modus(), core::Modus::Aendern);
            testsupport::bearbeite(kind<QLineEdit>(w, feld.toLatin1().constData()), wert);
            kind<QPushButton>(w, "BtnSpeichern")->click();
            gespeichert = static_cast<contacts::TFrm_Kunden&>(w).modus() == core::Modus::Info;
        });
        core::WindowRegistry::open(nullptr, dm(), core::WindowCall{QStringLiteral("TFrm_Kunden"), QStringLiteral("Adress-Verwaltung"),
                                                                   {"OArt", "VArt", "Aufruf", "Kunde"},
                                                                   {"I", "A", "M", QString::number(lfdNr)}});
        EXPECT_TRUE(gespeichert) << msgs.texts().join(" | ").toStdString();
    }
    // The customer's billing page: read, "Ändern", the field typed over, "Speichern".
    void abrechnung(int, const QString& objekt, const QString& wert) {
        contacts::TRechnungSeite seite(dm());
        seite.lesen(5, QStringLiteral("Muster"));
        kind<QPushButton>(seite, "BtnReAendern")->click();
        testsupport::bearbeite(kind<QLineEdit>(seite, objekt.toLatin1().constData()), wert);
        kind<QPushButton>(seite, "BtnReSpeichern")->click();
    }
    // The billing input of the record card: the position opened, the field typed over, "Speichern".
    void position(int lfdNr, const QString& objekt, const QString& wert) {
        contacts::KarteiFaktPanel panel(dm());
        contacts::FaktFilter f;
        f.lfdNr001 = 7;
        panel.setFilter(f);
        ASSERT_TRUE(panel.oeffnen(lfdNr));
        testsupport::bearbeite(kind<QLineEdit>(*panel.input(), objekt.toLatin1().constData()), wert);
        panel.speichern();
    }
};

const Fenster kFenster[] = {
    {"customer", "VAKO001",
     Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "0000000042"}, {"AdrArt", "0100000100"}, {"SuchName", voll("MUSTER", 30)},
            {"TreeTitle", voll("MUSTER", 30)}, {"Name1", voll("Muster ", 50, kBau)}, {"Name2", voll("Eva" + kNbsp + "Maria ", 50)},
            {"Name3", QVariant()}, {"Name4", ""}, {"Anrede1", voll("Frau ", 30)}, {"Strasse", "Hauptstraße" + kNbsp + "1 "},
            {"PLZS", "50667"}, {"Ort", "Köln"}, {"LKZ", "D"}, {"Telefon", "0221 1"}, {"EMail", "info@muster.de"},
            {"WWW", voll("www.", 80)}, {"Status", "A"}, {"Bemerkung", kMemo}, {"GueltBis", QDate(2030, 12, 31)}, {"RefKdNr", QVariant()},
            {"Gruppe", 0}, {"ExtDBNr", QVariant()}, {"DLDBNr", ""}, {"KoordN", "50.9413"}, {"LfdNr_VAKO005", 0}, {"ErstDat", kAcht},
            {"ErstKenn", "7"}},
     "Telefon", "0221 99", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.kunde(lfdNr, "Telefon", wert); }},
    {"billing position", "VAKO060",
     Record{{"Mandant", 1}, {"LfdNr_VAKO001", 7}, {"LDat", QDate(2024, 3, 1)}, {"ArtNr", "WART"}, {"ArtText", voll("Wartung ", 80, kBau)},
            {"Anzahl", "3"}, {"Faktor", "100.25"}, {"Betrag", "1234567.89"}, {"BruttoBetrag", 0}, {"Steuer", "19"}, {"Status", " "},
            {"AtrNr", "0"}, {"PersNr", QVariant()}, {"ReNr", QVariant()}, {"ZText", QVariant()}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Anzahl", "4", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.position(lfdNr, "EdAnzahl", wert); }},
    {"billing page", "VAKO003",
     Record{{"Mandant", 1}, {"LfdNr", 3}, {"TreeTitle", "5"}, {"LfdNr_VAKO001", 5}, {"GueltVon", QDate(2024, 1, 1)}, {"GueltBis", QVariant()},
            {"AbrRythmus", 0}, {"AbrArt", QVariant()}, {"AbrFahrtKosten", ""}, {"AbrKmKosten", "0.35"}, {"AbrAnfPauschale", "100.25"},
            {"AbrAnfKm", 0}, {"AbrAnfZone", QVariant()}, {"StdSatz1", "45.5"}, {"StdSatz2", "12345678.91"}, {"BruttoStd", "1234.56"},
            {"VorOrtFaktor", "2.13"}, {"ZKond", 2}, {"MandReferenz", voll("M-", 35, kBau)}, {"IBAN", "DE02120300000000202051"},
            {"BIC", "BYLADEM1001"}, {"DBName", voll("kunde", 50)}, {"ABEErteilt", QDate(2024, 2, 29)}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "StdSatz1", "46,75", {"AendDat", "AendKenn", "APZ_Nr"},
     [](FelderWieGelesen& t, int lfdNr, const QString& wert) { t.abrechnung(lfdNr, "StdSatz1", wert); }},
};

// A stored number without its trailing zeros ("4.00", "4" -> "4"), a text as it stands.
std::string ohneNullen(QString s) {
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
std::string roh(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return "NULL";
    const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray().toHex() : v.toString().toUtf8();
    return std::string(v.typeName()) + ":" + bytes.toStdString();
}

TEST_F(FelderWieGelesen, AFieldLeftAloneGoesBackExactlyAsStored) {
    for (const Fenster& f : kFenster) {
        SCOPED_TRACE(f.was);
        msgs.clear();
        Record zeile = f.zeile;
        int lfdNr = zeile.toInt("LfdNr");
        if (zeile.has("LfdNr")) core::insertRecord(conn(), f.tabelle, zeile);
        else lfdNr = int(core::insertRecordReturningId(conn(), f.tabelle, zeile, "LfdNr"));
        const QString lies = QStringLiteral("SELECT * FROM %1 WHERE LfdNr=?").arg(f.tabelle);
        const Record vorher = Record::fromRow(*conn().first(lies, {lfdNr}));

        f.aendern(*this, lfdNr, f.wert);

        const Record nachher = Record::fromRow(*conn().first(lies, {lfdNr}));
        EXPECT_EQ(ohneNullen(nachher.str(f.feld)), ohneNullen(f.wert))
            << "the change is saved: " << msgs.texts().join(" | ").toStdString();
        for (const QString& spalte : vorher.fields())
            if (spalte.compare(f.feld, Qt::CaseInsensitive) != 0 && !f.vomProgramm.contains(spalte, Qt::CaseInsensitive))
                EXPECT_EQ(roh(nachher.value(spalte)), roh(vorher.value(spalte))) << spalte.toStdString();
    }
}

} // namespace
