// The playground windows that save a record they read: the row stored with hard values, the real window
// changes one other field and saves, every other column stays byte for byte as stored (the table of
// support/FelderWieGelesen.h). And numbers typed as German writes them: "1.000" is a thousand, more places
// than the column holds are refused naming the field.
#include "findings/Befunde_form.h"
#include "findings/Material_Stamm_form.h"
#include "findings/SPP_Befund_Erl_form.h"
#include "findings/Objekt_Befund_Stamm_form.h"
#include "findings/SPP_FehlerMeldung_form.h"
#include "findings/SPP_Befunde_form.h"
#include "findings/SPP_Objekte_Stamm_form.h"
#include "playgrounds/SPP_Objekte_2_Kosten_form.h"
#include "playgrounds/SPP_Objekte_2_PruefArten_form.h"
#include "playgrounds/SPP_Objekte_2_form.h"
#include "tasks/Aufgaben_form.h"

#include "core/SchreibPruefung.h"
#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FelderWieGelesen.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableView>
#include <gtest/gtest.h>

using core::Record;
using testsupport::bearbeite;
using testsupport::kind;
using namespace testsupport::felder;

namespace {

class PlatzFelderWieGelesen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;   // every right
        dm().GlHDNr = "APZ-7";
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlLfdNr005 = 3;
        dm().GlNKz = "3";   // as his log-in sets it: a staff row without personnel number signs with its own number
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 1}, {"OLfdNr", 1},
                                                     {"Gruppe", 1}, {"oGruppe", 1}, {"ObjektBezeichnung", "Nord"}, {"Dauer_Entf", 0}});
        dm().GlZugriff = 99;
        // the site addresses of the playgrounds, in the district the records carry
        for (int platz : {1, 7})
            testsupport::mitGenannten(conn(), "VAKO012", Record{{"Mandant", 1}, {"LfdNr", platz}, {"LfdNr_VAKO010", platz}, {"Adr_Ort", "Köln"},
                                                         {"Adr_OZusatz", "Nord"}});
        // the catalogue class of the object below; its name is longer than the object's class column
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"Mandant", 1}, {"LfdNr", 12}, {"Gruppe", 12}, {"Klasse", "Nestschaukel mit Korbsitz"},
                                                     {"StatLi", QVariant()}, {"Statistik", 0}});
        // the reporter of the citizen report below
        testsupport::mitGenannten(conn(), "VAKO006", Record{{"Mandant", 1}, {"LfdNr", 1}, {"TabName", "VAKO006"}, {"LfdNr_Tab", 9},
                                                     {"Name1", "Meier"}, {"SuchName", "Meier"}});
        // the order the finding of a kind below was made in
        testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", voll("2024-", 25));
        // the task of the finding below is listed by its link
        testsupport::mitGenannten(conn(), "VAKO042", Record{{"Mandant", 1}, {"Gruppe", 2}, {"LfdNr_VAKO020", 3}, {"LfdNr_VAKO040", 6}, {"LfdNr_VAKO010", 2}});
        // windows the saved ones open on the way (pickers, hints) are answered without a window
        core::WindowRegistry::setRecorder([](const core::WindowCall&) { return core::WindowResult{}; });
    }
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }

public:
    platform::ScriptedMessages msgs;

    // The playground and object window on row `lfdNr` of playground `platz`: "Ändern", the field typed
    // over, "Speichern".
    void objekt(int platz, int lfdNr, const char* feld, const QString& wert) {
        playgrounds::TFrm_SPP_Objekte_2 f(dm(), platz, lfdNr, 'S', 'M', 'V', false, false);
        kind<QPushButton>(f, "BtnAendern")->click();
        bearbeite(f, feld, wert);
        kind<QPushButton>(f, "BtnSpeichern")->click();
    }
    // The cost page of object 2 on cost row `lfdNr`: "Ändern", the field typed over, "Speichern".
    void kosten(int lfdNr, const char* feld, const QString& wert) {
        playgrounds::KostenSeite s(dm(), core::Bearbeitungsrechte::alle());
        s.zeige(schaukel());
        waehle(kind<QTableView>(s, "wwDBG015"), lfdNr);
        kind<QPushButton>(s, "wwNav015_Aend")->click();
        bearbeite(s, feld, wert);
        kind<QPushButton>(s, "wwNav015_Post")->click();
    }
    // The inspection schedule of object 2: the row chosen, "Ändern", the field typed over, "Speichern".
    void pruefArt(const char* feld, const QString& wert) {
        playgrounds::PruefArtenSeite s(dm(), core::Bearbeitungsrechte::alle());
        s.zeige(schaukel());
        kind<QPushButton>(s, "wwNav017_Aend")->click();
        bearbeite(kind<QLineEdit>(s, feld), wert);
        kind<QPushButton>(s, "wwNav017_Post")->click();
    }
    // The finding editor of object 2 on its finding: "Ändern", the short text typed over, "Speichern".
    void befund(const QString& wert) {
        findings::TFrm_SPP_Befunde f(dm(), findings::befundKontext({"B", "I", "1", "2", "0", "Nord", "Nestschaukel", "SP-1-1", "", 2, false}));
        f.show();
        kind<QPushButton>(f, "wwNav_Edit")->click();
        bearbeite(kind<QLineEdit>(f, "wwDBEd_BKText"), wert);
        kind<QPushButton>(f, "wwNav_Post")->click();
    }
    // The task editor of the finding, its task read: "Ändern", the short text typed over, "Speichern".
    void aufgabe(const QString& wert) {
        tasks::TFrm_Aufgaben f(dm(), {1, 2, 3, 0});
        f.show();
        auto* liste = kind<QTableView>(f, "wwDBGA2B");
        emit liste->doubleClicked(liste->model()->index(0, 0));
        kind<QPushButton>(f, "wwNav_Edit")->click();
        bearbeite(kind<QLineEdit>(f, "wwDBEd_KText"), wert);
        kind<QPushButton>(f, "wwNav_Post")->click();
    }
    // The completion window of the finding above on its completion: "Ändern", the executor's name typed over,
    // "Speichern".
    void erledigung(const QString& wert) {
        findings::ErlKontext k;
        k.objektArt = 2;
        k.objekt = 2;
        k.platz = 1;
        k.befund = 3;
        k.sppName = "Nord";
        k.objName = "Nestschaukel";
        k.ausfName = "Huber";
        findings::TFrm_SPP_Befund_Erl f(dm(), k);
        f.show();
        kind<QPushButton>(f, "wwDBNav1Edit")->click();
        bearbeite(kind<QLineEdit>(f, "EdErlName"), wert);
        kind<QPushButton>(f, "wwDBNav1Post")->click();
    }
    // The material classes on their only main class: "Ändern", the short text typed over, "Speichern".
    void material(const QString& wert) {
        findings::TFrm_Material_Stamm f(dm());
        f.show();
        kind<QListWidget>(f, "DBCtrlGrid1")->setCurrentRow(0);
        kind<QPushButton>(f, "wwDBNav1Edit")->click();
        bearbeite(kind<QLineEdit>(f, "EdKurzText"), wert);
        kind<QPushButton>(f, "wwDBNav1Post")->click();
    }
    // The object catalogue on its only class: "Ändern", the name typed over, "Speichern".
    void katalog(const QString& wert) {
        findings::TFrm_SPP_Objekte_Stamm f(dm());
        f.show();
        auto* v = kind<QTableView>(f, "DBCtrlGrid1");
        v->setCurrentIndex(v->model()->index(0, 0));
        kind<QPushButton>(f, "wwDBNav1Edit")->click();
        bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), wert);
        kind<QPushButton>(f, "wwDBNav1Post")->click();
    }
    // The findings of a kind of object 2 on finding `lfdNr`: "Ändern", the short text typed over, "Speichern".
    void befundArt(int lfdNr, const QString& wert) {
        dm().GlAktPrfArt.clear();   // no inspection running, which would start a new finding
        findings::TFrm_Befunde f(dm(), findings::artKontext({"B", " ", "2", "0", "Nord", "Nestschaukel", "SP-1-1", "", 2},
                                                            QDate::currentDate().toString("dd.MM.yyyy")));
        f.show();
        waehle(kind<QTableView>(f, "wwDBGrid020"), lfdNr);
        kind<QPushButton>(f, "wwNav_Edit")->click();
        bearbeite(kind<QLineEdit>(f, "wwDBEd_BKText"), wert);
        kind<QPushButton>(f, "wwNav_Post")->click();
    }
    // The citizen reports of object 2 on report `lfdNr`: "Ändern", the report typed over, "Speichern".
    void meldung(int lfdNr, const QString& wert) {
        findings::TFrm_SPP_FehlerMeldung f(dm(), findings::meldungKontext({"M", "M", "2", "1", "0", "Nord", "Nestschaukel", "SP-1-1", 2, false}));
        f.show();
        waehle(kind<QTableView>(f, "wwDBGrid020"), lfdNr);
        kind<QPushButton>(f, "wwNav_Edit")->click();
        bearbeite(kind<QLineEdit>(f, "wwDBEd_BKText"), wert);
        kind<QPushButton>(f, "wwNav_Post")->click();
    }
    // The playground edition's catalogue on its only class and its only finding: "Ändern", the finding
    // typed over, "Speichern".
    void katalogBefund(const QString& wert) {
        findings::TFrm_Objekt_Befund_Stamm f(dm());
        f.show();
        kind<QListWidget>(f, "DBCtrlGrid1")->setCurrentRow(0);
        kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(findings::TFrm_Objekt_Befund_Stamm::Befunde);
        kind<QTableWidget>(f, "wwDBG_BefundeAkt")->setCurrentCell(0, 0);
        kind<QPushButton>(f, "wwDBNav1Edit")->click();
        bearbeite(kind<QLineEdit>(f, "EdKurztext"), wert);
        kind<QPushButton>(f, "wwDBNav1Post")->click();
    }
    // Stands a list on the row numbered `lfdNr`.
    static void waehle(QTableView* liste, int lfdNr) {
        auto* m = qobject_cast<core::GridModel*>(liste->model());
        ASSERT_NE(m, nullptr);
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->row(i).toInt("LfdNr") == lfdNr) return liste->setCurrentIndex(m->index(i, 0));
        FAIL() << "row " << lfdNr << " is not listed";
    }
    static playgrounds::ObjektBezug schaukel() {
        playgrounds::ObjektBezug b;
        b.lfdNr = 2;
        b.platz = 1;
        b.objektArt = 2;
        b.objektName = "Nestschaukel";
        b.objektId = "SP-1-1";
        return b;
    }
};

// An object's columns as the playground window shows them, hard values in each: a category with a blank
// at its end, an object's class shown by its catalogue name (longer than the column), a district of its
// own while its site's address names another, a maker's number 0.
Record objektZeile(int lfdNr, int art, const QString& name) {
    return Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO005", 3}, {"ObjektArt", art}, {"OLfdNr", lfdNr},
                  {"Gruppe", art < 2 ? lfdNr : 1}, {"oGruppe", 1}, {"NSort", 0}, {"ObjektKlasse", art < 2 ? "KSP " : "NSK"},
                  {"ObjektBezeichnung", voll(name, 120, kBau)}, {"ObjektIdNr", voll("SP-", 25)}, {"ObjektStandort", "am Tor" + kNbsp + "2 "},
                  {"KoordN", "50.9413"}, {"KoordO", voll("6.95", 30)}, {"Modellname", voll("Modell ", 50, kBau)},
                  {"HArtNr", voll("A-", 25)}, {"HSerNr", voll("S-", 25)}, {"Status0Info", voll("Kette" + kNbsp, 64, kBau)},
                  {"Hersteller", voll("Hersteller ", 40, kBau)}, {"LfdNr_Hersteller", 0}, {"Fallschutz", voll(" Sand", 80, kBau)},
                  {"FallschutzID", 0}, {"Garantie", QDate(2030, 12, 31)},
                  {"Inbetrieb", QDate(2024, 2, 29)}, {"LetztBefundDat", kAcht}, {"HygieneKontr", 0}, {"Fehlerklasse", 0},
                  {"Dauer_Entf", 0}, {"ObjektKlassenId", art < 2 ? QVariant() : QVariant(12)}, {"Ort_OT", "Altstadt"}, {"KostenStelle", voll("K", 25)},
                  {"HWartEmpf", "10100000000000000000"}, {"LfdNr_Objektklasse", "1"}, {"ErstDat", kAcht}, {"ErstKenn", "7"}};
}

using Zeile = Fenster<PlatzFelderWieGelesen>;

const Zeile kFenster[] = {
    {"playground", "VAKO010", objektZeile(7, 1, "Spielplatz "), "ObjektStandort", "am Zaun", {"AendDat", "AendKenn", "APZ_Nr", "TreeTitle", "TreeImageIndex"},
     [](PlatzFelderWieGelesen& t, int lfdNr, const QString& wert) { t.objekt(lfdNr, 0, "EdStandort", wert); }},
    {"object", "VAKO010", objektZeile(2, 2, "Schaukel "), "ObjektStandort", "am Zaun", {"AendDat", "AendKenn", "APZ_Nr", "TreeTitle", "TreeImageIndex"},
     [](PlatzFelderWieGelesen& t, int lfdNr, const QString& wert) { t.objekt(1, lfdNr, "EdStandort", wert); }},
    // of the playground above: memos with every line end, a mark and a sign flag the page cannot show, a
    // negative area
    {"playground description", "VAKO016",
     Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 7}, {"Umgebung", "Schule "},
            {"Platzart", voll("Park ", 100, kBau)}, {"Schild", 2}, {"SchildInhalt", kMemo}, {"SchildAngaben", "010000"},
            {"Eingang", QVariant()}, {"Umfriedung", ""}, {"Nutzung", "wenig genutzt"}, {"Zielgruppe", "Kinder"}, {"ZielAlter", "0110"},
            {"Hygiene", "sauber"}, {"Bemerkung", kMemo}, {"Bewertung", 7}, {"PFlaeche", -5}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Nutzung", "stark frequentiert", {"AendDat", "AendKenn", "APZ_Nr"},
     [](PlatzFelderWieGelesen& t, int, const QString& wert) { t.objekt(7, 0, "CBSPP_Nutzung", wert); }},
    // of the first playground: no sign flag, rating nor area, a memo of a lone CR
    {"playground description without flags", "VAKO016",
     Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 1}, {"Schild", QVariant()}, {"SchildInhalt", QVariant()},
            {"Nutzung", "wenig genutzt"}, {"Bemerkung", "Zeile 1\rZeile 2"}, {"Bewertung", QVariant()}, {"PFlaeche", QVariant()},
            {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Nutzung", "stark frequentiert", {"AendDat", "AendKenn", "APZ_Nr"},
     [](PlatzFelderWieGelesen& t, int, const QString& wert) { t.objekt(1, 0, "CBSPP_Nutzung", wert); }},
    // of the object above: an amount with more places than the column keeps (SQLite holds it), a kind with a
    // blank at its end, a period and a budget year longer than the page types them, a flag of 2
    {"cost", "VAKO015",
     Record{{"Mandant", 1}, {"LfdNr", 11}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1}, {"TreeTitle", "Nestschaukel"},
            {"KostenArt", "Kauf "}, {"BelegDat", QDate(2024, 3, 1)}, {"BelegNr", voll("B-", 25)}, {"Betrag", "10.125"},
            {"Vorgang", voll("Kette" + kNbsp, 100, kBau)}, {"Kostenstelle", QVariant()}, {"DebKredName", ""}, {"DebKredNr", 0},
            {"AbschrDauer", 100}, {"LebensDauer", -1}, {"HHJahr", 99999}, {"Vermoegen", 2}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "BelegNr", "B-8", {"AendDat", "AendKenn", "APZ_Nr"},
     [](PlatzFelderWieGelesen& t, int lfdNr, const QString& wert) { t.kosten(lfdNr, "EdBelegNr", wert); }},
    // of the object above
    {"inspection schedule", "VAKO017",
     Record{{"Mandant", 1}, {"LfdNr", 4}, {"Gruppe", 1}, {"TreeTitle", "Nestschaukel"}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 2},
            {"ObjektIdNr", "SP-1-1"}, {"PruefArtKZ", "HU"}, {"PruefArt", voll("Hauptuntersuchung ", 80, kBau)}, {"PruefAbstand", 12},
            {"Einheit", "Monat "}, {"LetztPrf", kAcht}, {"LetztStatus", 0}, {"Bemerkung", voll("jährlich" + kNbsp, 100, kBau)},
            {"PruefLfdNr", QVariant()}, {"NextPrf", QVariant()}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "PruefAbstand", "24", {"AendDat", "AendKenn", "APZ_Nr"},
     [](PlatzFelderWieGelesen& t, int, const QString& wert) { t.pruefArt("wwDBEd_Abstand", wert); }},
    {"finding", "VAKO020",
     Record{{"Mandant", 1}, {"LfdNr", 3}, {"Gruppe", 1}, {"TreeTitle", "Nestschaukel"}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 2},
            {"ObjektArt", 2}, {"AtrNrS", voll("2024-", 25)}, {"Befund_Art", "I"}, {"Kurztext", voll("Kette ", 80, kBau)}, {"Befund1", kMemo},
            {"Fehlerklasse", 3}, {"Letzt_FK", 3}, {"Prf_Datum", QDateTime(QDate::currentDate(), QTime(8, 0))}, {"Letzt_Dat", kAcht}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     // the save titles the finding after its object and dates its last change
     "Kurztext", "Kette verschlissen", {"AendDat", "AendKenn", "APZ_Nr", "TreeTitle", "Letzt_Dat"},
     [](PlatzFelderWieGelesen& t, int, const QString& wert) { t.befund(wert); }},
    {"task editor", "VAKO040",
     Record{{"Mandant", 1}, {"LfdNr", 6}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1}, {"LfdNr_VAKO020", 3},
            {"Kurztext", voll("Kette ", 80, kBau)}, {"Aufgabe", kMemo}, {"Name", voll("Meier" + kNbsp, 50)}, {"Gewerk", "Schlosser "},
            {"Prioritaet", 3}, {"LfdNr_VAKO001_A", 0}, {"Datum", QDate(2024, 2, 29)}, {"Termin", QDate(2030, 1, 1)},
            {"Ergebnis", 0}, {"ErgOrdNr", 0}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Kurztext", "Kette tauschen", {"AendDat", "AendKenn", "APZ_Nr"},
     [](PlatzFelderWieGelesen& t, int, const QString& wert) { t.aufgabe(wert); }},
    // of the finding and task above: its remark with every line end and blank a memo turns into another
    {"completion", "VAKO041",
     Record{{"Mandant", 1}, {"LfdNr", 12}, {"TreeTitle", "Nestschaukel"}, {"ObjektArt", 2}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO005", 3},
            {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO020", 3}, {"LfdNr_VAKO040", 6}, {"PAtrNrS", voll("2024-", 25)}, {"AAtrNrS", QVariant()},
            {"Meld_Dat", QDate::currentDate()}, {"Meld_Name", "Huber" + kNbsp + " "}, {"Erl_Dat", QDate::currentDate()},
            {"Erl_Name", voll("Meier ", 50, kBau)}, {"Erl_ZeitVon", kAcht}, {"Erl_ZeitBis", QDateTime(QDate(2024, 3, 1), QTime(9, 15))},
            {"Erl_ZeitNetto", 75}, {"Fehlerklasse", 1}, {"Entf_Kz", QVariant()}, {"Sperr_Kz", 0}, {"Bemerkung", kMemo},
            {"Bildnummer", QVariant()}, {"ErstDat", QDateTime(QDate::currentDate(), QTime(8, 0))}, {"ErstKenn", "7"}},
     "Erl_Name", "Schulz", {"AendDat", "AendKenn", "APZ_Nr"},
     [](PlatzFelderWieGelesen& t, int, const QString& wert) { t.erledigung(wert); }},
    {"material", "VAKO058",
     Record{{"Mandant", 1}, {"LfdNr", 30}, {"Gruppe", 30}, {"SA", "M"}, {"Abk", "MATERIAL"}, {"Bezeichnung", voll("Holz ", 60, kBau)},
            {"Kurztext", voll("Lärche ", 120)}, {"Langtext", kMemo}, {"Statistik", 0}, {"ArtNr", QVariant()}, {"ErstDat", kAcht},
            {"ErstKenn", "7"}},
     "Kurztext", "Eiche", {"AendDat", "AendKenn", "APZ_Nr"},
     [](PlatzFelderWieGelesen& t, int, const QString& wert) { t.material(wert); }},
    {"object catalogue", "VAKO030",
     Record{{"Mandant", 1}, {"LfdNr", 5}, {"Gruppe", 5}, {"TreeImageIndex", 1}, {"Befund", 0}, {"TreeTitle", voll("Schaukel ", 32, kBau)},
            {"ObjektKlasse", "Schaukel "}, {"ObjektBezeichnung", "Schaukel"}, {"Langtext1", kMemo}, {"ObjektBezeichnungM", QVariant()},
            {"LangtextM", kMemo}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "ObjektBezeichnung", "Nestschaukel", {"AendDat", "AendKenn", "APZ_Nr"},
     [](PlatzFelderWieGelesen& t, int, const QString& wert) { t.katalog(wert); }},
    // of the object above; its class, reporter and dates as the save writes them for this kind
    {"finding of a kind", "VAKO020",
     Record{{"Mandant", 1}, {"LfdNr", 8}, {"Gruppe", 1}, {"TreeTitle", "Nestschaukel"}, {"LfdNr_VAKO001", QVariant()}, {"LfdNr_VAKO005", 0},
            {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO041", QVariant()}, {"ObjektArt", 2}, {"AtrNrS", voll("2024-", 25)}, {"Befund_Art", "R"},
            {"Kurztext", voll("Kette ", 80, kBau)}, {"Befund1", kMemo}, {"Fehlerklasse", 3}, {"Letzt_FK", 3},
            {"Prf_Datum", QDateTime(QDate::currentDate(), QTime(8, 0))}, {"Letzt_Dat", QDateTime(QDate::currentDate(), QTime(8, 0))},
            {"Start", kAcht}, {"Ende", QVariant()}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     // the save titles the finding and stamps the user's number
     "Kurztext", "Kette verschlissen", {"AendDat", "AendKenn", "APZ_Nr", "TreeTitle", "LfdNr_VAKO005"},
     [](PlatzFelderWieGelesen& t, int lfdNr, const QString& wert) { t.befundArt(lfdNr, wert); }},
    {"citizen report", "VAKO020",
     Record{{"Mandant", 1}, {"LfdNr", 9}, {"Gruppe", 1}, {"TreeTitle", "Nord, Nestschaukel"}, {"LfdNr_VAKO001", QVariant()},
            {"LfdNr_VAKO005", 0}, {"LfdNr_VAKO010", 2}, {"ObjektArt", 2}, {"AtrNrS", QString::fromUtf8("Bürgermeldung")},
            {"Befund_Art", "BM"}, {"Kurztext", voll("Brett ", 80, kBau)}, {"Befund1", kMemo}, {"Fehlerklasse", 3}, {"Letzt_FK", 3},
            {"Prf_Datum", QDateTime(QDate::currentDate(), QTime(8, 0))}, {"Letzt_Dat", QDateTime(QDate::currentDate(), QTime(8, 0))},
            {"Bericht", QVariant()}, {"ErstDat", kAcht}, {"ErstKenn", "7"}},
     "Kurztext", "Brett gebrochen", {"AendDat", "AendKenn", "APZ_Nr", "LfdNr_VAKO005"},
     [](PlatzFelderWieGelesen& t, int lfdNr, const QString& wert) { t.meldung(lfdNr, wert); }},
    // of the class the object above belongs to
    {"playground catalogue finding", "VAKO034",
     Record{{"LfdNr", 50}, {"LfdNr_VAKO033", 12}, {"LfdNr_VAKO034", QVariant()}, {"Kurztext", voll("Kette ", 80, kBau)},
            {"Langtext", kMemo}, {"webId", 0}, {"Mandant", QVariant()}, {"ErstDat", kAcht}, {"ErstKenn", "7"}, {"LoeDat", QVariant()}},
     "Kurztext", "Kette verschlissen", {"AendDat", "AendKenn"},
     [](PlatzFelderWieGelesen& t, int, const QString& wert) { t.katalogBefund(wert); }},
};

TEST_F(PlatzFelderWieGelesen, AFieldLeftAloneGoesBackExactlyAsStored) {
    for (const Zeile& f : kFenster) {
        msgs.clear();
        // the bare row the set-up's rows named in its place (mitGenannten) makes way for it as stored
        if (f.zeile.has(f.schluessel)) {
            const core::VerweiseUngeprueft platzhalter;   // what names it names the full row right after
            conn().execute(QString("DELETE FROM %1 WHERE %2=?").arg(f.tabelle, f.schluessel), {f.zeile.value(f.schluessel)});
        }
        pruefe(*this, conn(), f, [this] { return msgs.texts().join(" | "); });
    }
}

// "1.000" typed into the inspection sequence or the interval is the thousand German writes so; a number
// with places is refused naming the field, and the row keeps what it held.
TEST_F(PlatzFelderWieGelesen, NumbersAreReadAsGermanWritesThemOrRefusedNamingTheField) {
    testsupport::mitGenannten(conn(), "VAKO010", objektZeile(2, 2, "Nestschaukel"));
    testsupport::mitGenannten(conn(), "VAKO017", Record{{"Mandant", 1}, {"LfdNr", 4}, {"Gruppe", 1}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 2},
                                                 {"PruefArtKZ", "HU"}, {"PruefArt", "Hauptuntersuchung"}, {"PruefAbstand", 12}, {"Einheit", "Monat"}});
    const auto nsort = [this] { return conn().scalar("SELECT NSort FROM VAKO010 WHERE LfdNr=?", {2}).toInt(); };
    const auto abstand = [this] { return conn().scalar("SELECT PruefAbstand FROM VAKO017 WHERE LfdNr=?", {4}).toInt(); };
    const struct {
        const char* getippt;
        int gespeichert;       // 0: refused
    } faelle[] = {{"1.000", 1000}, {"1.234", 1234}, {"1,5", 0}, {"1.2.3", 0}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.getippt);
        msgs.clear();
        const int nsortVorher = nsort(), abstandVorher = abstand();
        objekt(1, 2, "EdReihenfolge", f.getippt);
        pruefArt("wwDBEd_Abstand", f.getippt);
        const QString meldungen = msgs.texts().join(" | ");
        if (f.gespeichert) {
            EXPECT_EQ(nsort(), f.gespeichert) << meldungen.toStdString();
            EXPECT_EQ(abstand(), f.gespeichert) << meldungen.toStdString();
        } else {
            EXPECT_EQ(nsort(), nsortVorher);
            EXPECT_EQ(abstand(), abstandVorher);
            EXPECT_TRUE(meldungen.contains("Prüf Reihenfolge")) << meldungen.toStdString();
            EXPECT_TRUE(meldungen.contains("Abstand")) << meldungen.toStdString();
        }
    }
}

// The cost page reads an amount as German writes it and never rounds it: more places than the column keeps
// are refused naming the field, as a budget year of other than 2 or 4 digits is; a kind typed with a blank at
// its end is stored without it.
TEST_F(PlatzFelderWieGelesen, TheCostPageStoresWhatIsTypedOrRefusesNamingTheField) {
    testsupport::mitGenannten(conn(), "VAKO010", objektZeile(2, 2, "Nestschaukel"));
    testsupport::mitGenannten(conn(), "VAKO015", Record{{"Mandant", 1}, {"LfdNr", 11}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1},
                                                 {"KostenArt", "Kauf"}, {"BelegDat", QDate(2024, 3, 1)}, {"Vorgang", "Kette"},
                                                 {"Betrag", "5"}, {"HHJahr", 2024}});
    const struct {
        const char* feld;
        const char* spalte;
        QString getippt;
        QString gespeichert;   // empty: refused, naming the field
        const char* name;
    } faelle[] = {{"EdBetrag", "Betrag", "1.234", "1234", nullptr},
                  {"EdBetrag", "Betrag", "10,125", {}, "Betrag"},
                  {"EdHHJahr", "HHJahr", "99999", {}, "Jahreszahl"},
                  {"CBKostenArt_E", "KostenArt", "Reparatur ", "Reparatur", nullptr}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.getippt.toStdString());
        msgs.clear();
        const QString lies = QStringLiteral("SELECT %1 FROM VAKO015 WHERE LfdNr=?").arg(QLatin1String(f.spalte));
        const QString vorher = conn().scalar(lies, {11}).toString();
        kosten(11, f.feld, f.getippt);
        const QString meldungen = msgs.texts().join(" | ");
        if (f.name) {
            EXPECT_EQ(conn().scalar(lies, {11}).toString(), vorher);
            EXPECT_TRUE(meldungen.contains(QLatin1String(f.name))) << meldungen.toStdString();
        } else {
            const QString jetzt = conn().scalar(lies, {11}).toString();   // a number without its trailing zeros, a text to the byte
            EXPECT_EQ(f.spalte == std::string("Betrag") ? ohneNullen(jetzt) : jetzt.toStdString(), f.gespeichert.toStdString()) << meldungen.toStdString();
        }
    }
}

} // namespace
