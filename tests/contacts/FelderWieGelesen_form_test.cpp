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
#include "support/FelderWieGelesen.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

using core::Record;
using testsupport::kind;

namespace {

using namespace testsupport::felder;

class FelderWieGelesen;
using Fenster = testsupport::felder::Fenster<FelderWieGelesen>;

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

TEST_F(FelderWieGelesen, AFieldLeftAloneGoesBackExactlyAsStored) {
    for (const Fenster& f : kFenster) {
        msgs.clear();
        pruefe(*this, conn(), f, [this] { return msgs.texts().join(" | "); });
    }
}

} // namespace
