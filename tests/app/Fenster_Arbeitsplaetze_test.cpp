// A window shows a record while another workstation writes to it, then the window saves.
#include "accounting/ArtikelVw.h"
#include "accounting/KontenVw.h"
#include "contacts/Vako_Kunden.h"
#include "contacts/Vako_Kunden_Rechnung.h"
#include "contacts/Vako_Kunden_Tabs.h"
#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/a_VAKO_Lookups.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "findings/SPP_BefundeArt.h"
#include "findings/SPP_Befunde.h"
#include "findings/SPP_FehlerMeldung.h"
#include "orders/vako_AtrKunde.h"
#include "orders/vako_AtrVw.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "playgrounds/SPP_Objekte_2_PruefArten.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "tasks/Aufgaben_Editor.h"
#include "tasks/Vako_Aufgaben.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using core::Record;
using core::WriteResult;

namespace {

// The save of a window that showed one record: the columns the user changed since.
using Speichern = std::function<WriteResult(const Record& geaendert)>;
// Gives the changed value if the user touched the field, otherwise the value read at opening, as a
// window hands over all its fields and not just the edited ones. With a change of Telefon to "0221
// 2", Telefon gives "0221 2" while Name1 still gives "Muster GmbH".
QString text(const Record& r, const char* f, const Record& geaendert) {
    return geaendert.has(QLatin1String(f)) ? geaendert.str(QLatin1String(f)) : r.str(QLatin1String(f));
}

// Customer 5 with playground 120 (ident SP-12) and its swing 500, a finding of the swing, a task on it
// and the bank account 1200.
class FensterWaehrendArbeitsplatz : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp ends that function alone, so it has to be asked for
        // before conn() and dm() are used.
        if (HasFatalFailure()) return;
        dm().GlMandSys = 1;
        // The session's current customer and employee numbers; the records below refer to the same
        // 5 and 3.
        dm().GlLfdNr001 = 5;
        dm().GlLfdNr005 = 3;
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        // customer 6 is the one another workstation hands records over to
        testsupport::zeilenDa(conn(), "VAKO001", {6});
        dm().GlZugriff = 8;
        // SuchName and KdNr come back in the refusal "Der Kunde MUSTER (10005)". ExtDBNr starts
        // empty, so the 17 written by the other workstation is a real change.
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "10005"}, {"AdrArt", "0100000000"},
                                                     {"SuchName", "MUSTER"}, {"Name1", "Muster GmbH"}, {"Name4", "Stadt"},
                                                     {"Telefon", "0221 1"}, {"ExtDBNr", ""}, {"Gruppe", 0}});
        // Both objects carry Gruppe 120, the number of the playground itself, and differ in
        // ObjektArt: 1 for the playground, 2 for the swing standing on it.
        const auto objekt = [&](int lfdNr, int art, int oLfdNr, const QString& name, const QString& ident) {
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", 5}, {"ObjektArt", art},
                                                         {"Gruppe", 120}, {"oGruppe", 12}, {"OLfdNr", oLfdNr}, {"ObjektBezeichnung", name},
                                                         {"TreeTitle", name}, {"ObjektIdNr", ident}, {"Dauer_Entf", 0}, {"Fehlerklasse", 3}});
        };
        objekt(120, 1, 12, "Spielplatz Nord", "SP-12");
        // The ident is that of the playground followed by the swing's OLfdNr: SP-12 and 7 give
        // SP-12-7. When the playground becomes SP-31, the inspection schedule's ident is written
        // as SP-31-7.
        objekt(500, 2, 7, "Schaukel", "SP-12-7");
        // Reckoned from the real clock, so the findings do not age out of that span with a later
        // test run.
        const QDateTime pruefTag(QDate::currentDate().addDays(-2), QTime(0, 0));   // findings of this week may be changed
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 100}, {"LfdNr_VAKO010", 500}, {"Gruppe", 120},
                                                     {"ObjektArt", 2}, {"TreeTitle", "Schaukel"}, {"Fehlerklasse", 3}, {"Letzt_FK", 3},
                                                     {"Kurztext", "Kette verschlissen"}, {"Befund1", "Glied 3"}, {"Prf_Datum", pruefTag},
                                                     {"Letzt_Dat", pruefTag}, {"Befund_Art", "I"}});
        // The task points to the swing, its playground and finding 100; the editor's save hands
        // over the same three numbers, so the links stay as they were.
        testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", 1}, {"LfdNr", 40}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 500},
                                                     {"LfdNr_VAKO010_A", 120}, {"LfdNr_VAKO020", 100}, {"Kurztext", "Kette tauschen"},
                                                     {"Aufgabe", "Glied 3 ersetzen"}, {"Prioritaet", 2}, {"Ergebnis", 0}, {"ErgOrdNr", 0}});
        // Verwendung starts at 0, so the other workstation can make the account usable by setting
        // it to 1.
        testsupport::mitGenannten(conn(), "VAKO022", Record{{"LfdNr", 22}, {"Konto", "1200"}, {"KontoBez", "Bank"}, {"Verwendung", 0},
                                                     {"KtoArt", 1}, {"AutoKz", "0"}, {"Bemerkung", ""}});
        testsupport::mitGenannten(conn(), "VAKO017", Record{{"Mandant", 1}, {"LfdNr", 17}, {"Gruppe", 120}, {"LfdNr_VAKO010", 500},
                                                     {"LfdNr_VAKO001", 5}, {"ObjektIdNr", "SP-12-7"}, {"PruefArtKZ", "HU"},
                                                     {"PruefArt", "Hauptuntersuchung"}, {"PruefAbstand", 12}, {"Einheit", "Monat"},
                                                     {"Bemerkung", ""}});
        // The billing row has its own number 3, while the page reads it by customer 5. The tests
        // look it up by 3.
        testsupport::mitGenannten(conn(), "VAKO003", Record{{"Mandant", 1}, {"LfdNr", 3}, {"LfdNr_VAKO001", 5}, {"ZKond", 2},
                                                     {"StdSatz1", 45.5}, {"IBAN", "DE02120300000000202051"}, {"DBName", ""}});
        // The second finding on the swing is a citizen report, marked by Befund_Art "BM"; the
        // report window is tested on it, the other two finding windows on 100.
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 101}, {"LfdNr_VAKO010", 500}, {"Gruppe", 120},
                                                     {"ObjektArt", 2}, {"TreeTitle", "Spielplatz Nord, Schaukel"}, {"Fehlerklasse", 4},
                                                     {"Letzt_FK", 4}, {"Kurztext", "Sitz lose"}, {"Prf_Datum", pruefTag},
                                                     {"Letzt_Dat", pruefTag}, {"Befund_Art", "BM"}, {"AtrNrS", "Bürgermeldung"},
                                                     {"LfdNr_VAKO001", 0}});
        testsupport::mitGenannten(conn(), "VAKO002", Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO001", 5}, {"SuchName", "MEIER"},
                                                     {"Name1", "Meier"}, {"Name2", "Eva"}, {"Telefon", "0221 3"}});
        testsupport::mitGenannten(conn(), "VAKO046", Record{{"LfdNr", 46}, {"ArtNr", "KETTE-1"}, {"Text", "Schaukelkette"},
                                                     {"TreeTitle", "Schaukelkette"}, {"ArtGruppe", "KET"}, {"USTKz", "1"}, {"VK", 12.5},
                                                     {"LfdNr_VAKO001", 0}, {"LfdNr_VAKO001_HL", 0}});
        // Order 61 serves two windows, the order itself and its voucher data. Its AtrNrS is the
        // number by which a finding refers to it later on.
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 61}, {"AtrNrS", "2024-00001-5"}, {"TreeTitle", "2024-00001-5"},
                                                     {"AtrJahr", 2024}, {"AtrNr", 1}, {"AtrDatum", QDate(2024, 3, 1)},
                                                     {"StartDatum", QDate(2024, 3, 1)}, {"EndDatumPlan", QDate(2024, 3, 8)},
                                                     {"Status", "1 Aktiv"}, {"AtrArt", "Jahresprüfung"}, {"AtrBezeichnung", "Prüfung Nord"},
                                                     {"Ausf_LfdNr", 3}, {"LfdNr_VAKO005", 3}, {"LfdNr_VAKO001", 5}, {"ANAG_LfdNr", 5}});
    }

public:
    // The row of a window's list that shows record `lfdNr`.
    std::optional<db::Row> listenZeile(const core::GridQuery& q, int lfdNr) {
        // Runs the query of the window's own list and searches the result. The read copy thus
        // holds just the columns that list selects, which a direct SELECT * would hide.
        for (const db::Row& z : conn().select(core::gridSql(q), q.binds))
            if (z.toInt("LfdNr") == lfdNr) return z;
        // The openers turn this into an empty Speichern, which the tests catch with ASSERT_TRUE
        // before calling it.
        return std::nullopt;
    }
    // The playground window (the object window on a place).
    Speichern platz() { return objektFenster(120, 1); }
    // The object window on the swing.
    Speichern schaukel() { return objektFenster(500, 2); }
    // Pattern of the openers here: read the record now, return a closure that saves later. The
    // closure keeps its copies by value, so a write in between leaves them stale, just as in a
    // window that stays open.
    Speichern objektFenster(int lfdNr, int art) {
        const playgrounds::SatzAnzeige a = playgrounds::ladeSatz(dm(), lfdNr);
        if (!a.satz) return {};
        const Record r = Record::fromRow(*a.satz);
        playgrounds::SpeicherKontext k;
        k.modus = core::Modus::Aendern;
        k.lfdNr = lfdNr;
        k.objektArt = art;
        // The swing names its playground 120; the playground itself has none above it and passes
        // 0.
        k.platz = art == 2 ? 120 : 0;
        // The record as read travels with the save, which can then tell a column the user changed
        // from one that another workstation changed.
        k.gelesen = playgrounds::gelesenerSatz(*a.satz);
        return [this, r, k](const Record& g) {
            playgrounds::ObjektEingabe e;
            // These four texts are the fields a test can change through this window. A different
            // name in g would have no effect, because text() is not asked for it.
            e.felder = Record{{"ObjektBezeichnung", text(r, "ObjektBezeichnung", g)}, {"ObjektIdNr", text(r, "ObjektIdNr", g)},
                              {"ObjektStandort", text(r, "ObjektStandort", g)}, {"KoordN", text(r, "KoordN", g)}};
            return WriteResult(playgrounds::speichereObjekt(dm(), e, k));
        };
    }
    // The finding window, on the row of its list.
    Speichern befund() {
        const auto zeile = listenZeile(findings::befundListe(dm(), 500), 100);
        if (!zeile) return {};
        const Record r = Record::fromRow(*zeile);
        // Made from the list row and not from a fresh read, because the list row is what the
        // finding window shows.
        const core::GelesenerSatz gelesen = findings::gelesenerBefund(*zeile);
        return [this, r, gelesen](const Record& g) {
            findings::BefundKontext k;
            k.prfArt = "I";
            k.platz = 120;
            k.objekt = 500;
            k.objName = r.str("TreeTitle");
            findings::BefundEingabe e;
            e.kurztext = text(r, "Kurztext", g);
            e.langtext = text(r, "Befund1", g);
            e.datum = r.date("Prf_Datum");
            // Date and class are handed over as read, so the save sees no change of the user's in
            // them even when g is full of other fields.
            e.klasseText = r.str("Fehlerklasse");
            return WriteResult(findings::speichereBefund(dm(), k, 100, e, QDate(2024, 3, 2), gelesen));
        };
    }
    // The customer window.
    Speichern kunde() {
        const auto zeile = core::SQL_VAKO001(dm(), 5);
        if (!zeile) return {};
        const Record r = Record::fromRow(*zeile);
        contacts::SpeicherKontext k;
        k.modus = core::Modus::Aendern;
        k.lfdNr = 5;
        k.aufruf = contacts::kundenAufruf('I', 'A', 'M', "5");
        k.gelesen = contacts::gelesenerKontakt(*zeile);
        return [this, r, k](const Record& g) {
            contacts::KontaktEingabe e;
            // Just the columns named here follow g; a test that changes another customer column
            // has to add it to this list first.
            for (const char* f : {"SuchName", "KdNr", "Name1", "Name4", "Telefon", "ExtDBNr"}) e.felder.set(QLatin1String(f), text(r, f, g));
            // An empty date that still carries the type QDate, as a date field left blank would
            // give, and not an untyped empty value.
            e.felder.set("GueltBis", QVariant(QMetaType(QMetaType::QDate)));
            e.felder.set("Status", r.str("Status"));
            e.felder.set("Gruppe", r.str("Gruppe"));
            e.arten.allgAdr = true;
            return WriteResult(contacts::speichereKontakt(dm(), e, k));
        };
    }
    // The task editor.
    Speichern aufgabe() {
        const auto zeile = tasks::Lies_Aufgabe(dm(), 40);
        if (!zeile) return {};
        const Record r = Record::fromRow(*zeile);
        // Taken at opening. Were it taken inside the closure, it would already hold the other
        // workstation's write and no conflict could show.
        const core::GelesenerSatz gelesen = tasks::geleseneAufgabe(*zeile);
        return [this, r, gelesen](const Record& g) {
            tasks::AufgabeEingabe e;
            e.objekt = 500;
            e.platz = 120;
            e.befund = 100;
            e.kurztext = text(r, "Kurztext", g);
            e.aufgabe = text(r, "Aufgabe", g);
            e.prioritaet = r.toInt("Prioritaet");
            return tasks::aufgabeSpeichern(dm(), 40, e, gelesen);
        };
    }
    // The chart of accounts.
    Speichern konto() {
        // This object ends with the opener, so the closure makes another one for the save and
        // takes along just the row and the read copy.
        accounting::KontenVw konten(dm());
        const auto zeile = konten.konto(22);
        if (!zeile) return {};
        const Record r = Record::fromRow(*zeile);
        const core::GelesenerSatz gelesen = accounting::gelesenesKonto(*zeile);
        return [this, r, gelesen](const Record& g) {
            accounting::KontoEingabe e;
            e.lfdNr = 22;
            e.konto = text(r, "Konto", g);
            e.bezeichnung = text(r, "KontoBez", g);
            e.bemerkung = text(r, "Bemerkung", g);
            e.ktoArt = r.toInt("KtoArt");
            // The account was read with Verwendung 0, so false is handed over even after the other
            // workstation has set it to 1. The save has to see that the user did not touch it and
            // leave the 1 standing.
            e.verwendbar = r.toInt("Verwendung") == 1;
            e.gelesen = gelesen;
            return accounting::KontenVw(dm()).speichern(e);
        };
    }

    // The inspection schedule page of the object window on the swing.
    Speichern pruefArt() {
        const auto zeile = listenZeile(playgrounds::pruefArtenAbfrage(dm(), 500), 17);
        if (!zeile) return {};
        const Record r = Record::fromRow(*zeile);
        playgrounds::ObjektBezug b;
        b.lfdNr = 500;
        b.platz = 120;
        b.objektArt = 2;
        b.objektName = "Schaukel";
        // Stays at SP-12-7 after the other workstation has written SP-31-7. The save must not put
        // this older ident back.
        b.objektId = "SP-12-7";   // as the object window showed it
        // The second part is the name by which a refusal calls the record; the test expects that
        // very wording in the message.
        const core::GelesenerSatz gelesen{r, "Die Prüfart Hauptuntersuchung"};   // as the page takes its row
        return [this, r, b, gelesen](const Record& g) {
            playgrounds::PruefArtEingabe e;
            e.artCode = r.str("PruefArtKZ");
            e.titel = text(r, "PruefArt", g);
            e.abstand = r.str("PruefAbstand");
            e.einheit = r.str("Einheit");
            e.bemerkung = text(r, "Bemerkung", g);
            e.gelesen = gelesen;
            return playgrounds::speicherePruefArt(dm(), b, core::Modus::Aendern, 17, e);
        };
    }
    // The customer's billing page.
    Speichern abrechnung() {
        const std::optional<contacts::Abrechnung> a = contacts::leseAbrechnung(dm(), 5);
        if (!a) return {};
        return [this, a](const Record& g) {
            // The structure carries its own read copy in gelesen. Starting from the whole of it
            // keeps that copy and the other fields, and just the two texts are replaced.
            contacts::Abrechnung neu = *a;
            neu.IBAN = text(a->gelesen.werte, "IBAN", g);
            neu.DBName = text(a->gelesen.werte, "DBName", g);
            return contacts::speichereAbrechnung(dm(), neu);
        };
    }
    // The finding window of a kind, on the row of its list.
    Speichern befundArt() {
        // The same finding 100 as in befund(), but read through the list of this window, so its
        // columns are tested separately.
        const auto zeile = listenZeile(findings::artListe(dm(), 500), 100);
        if (!zeile) return {};
        const Record r = Record::fromRow(*zeile);
        const core::GelesenerSatz gelesen = findings::gelesenerBefund(*zeile);
        return [this, r, gelesen](const Record& g) {
            findings::ArtKontext k;
            k.objekt = 500;
            k.objName = r.str("TreeTitle");
            findings::ArtEingabe e;
            e.kurztext = text(r, "Kurztext", g);
            e.befund1 = text(r, "Befund1", g);
            e.datum = r.date("Prf_Datum");
            e.klasse = r.toInt("Fehlerklasse");
            e.melder.name = "Weber";
            // The kind is passed on from the row as read, so the save runs under the kind the
            // finding already has.
            return WriteResult(findings::speichereArtBefund(dm(), k, r.toInt("LfdNr"), r.str("Befund_Art"), e, gelesen));
        };
    }
    // The citizen report window, on the row of its list.
    Speichern meldung() {
        const auto zeile = listenZeile(findings::meldungListe(500), 101);
        if (!zeile) return {};
        const Record r = Record::fromRow(*zeile);
        const core::GelesenerSatz gelesen = findings::gelesenerBefund(*zeile);
        return [this, r, gelesen](const Record& g) {
            findings::MeldungKontext k;
            k.objekt = 500;
            k.platz = 120;
            k.objArt = 2;
            // Playground and swing are named apart here, while the row's TreeTitle joins them as
            // "Spielplatz Nord, Schaukel".
            k.sppName = "Spielplatz Nord";
            k.objName = "Schaukel";
            findings::MeldungEingabe e;
            e.text = text(r, "Kurztext", g);
            e.bemerkung = text(r, "Befund1", g);
            e.datum = r.date("Prf_Datum");
            e.klasse = r.toInt("Fehlerklasse");
            e.melder.name = "Weber";
            e.gelesen = gelesen;
            return WriteResult(findings::speichereMeldung(dm(), k, {"Spielplatz Nord", "Schaukel"}, r.toInt("LfdNr"), e));
        };
    }
    // The contact person page of the customer window, on the row of its list.
    Speichern ansprechpartner() {
        const auto zeile = listenZeile(contacts::ansprechAbfrage(dm(), 5), 2);
        if (!zeile) return {};
        const Record r = Record::fromRow(*zeile);
        const core::GelesenerSatz gelesen = contacts::gelesenerAnsprechpartner(*zeile);
        return [this, r, gelesen](const Record& g) {
            Record felder;
            // Goes through the page's own field list, so a field added there is covered without a
            // change here. The temporary from toLatin1() lives to the end of the full expression,
            // long enough for the pointer passed to text().
            for (const QString& f : contacts::kAnsprechFelder) felder.set(f, text(r, f.toLatin1().constData(), g));
            return contacts::speichereAnsprechpartner(dm(), 5, 2, felder, gelesen);
        };
    }
    // The order window's voucher data, on the order's row of its list.
    Speichern beleg() {
        const auto zeile = listenZeile(orders::liste(dm(), orders::ListFilter{}, QDate(2024, 3, 2)), 61);
        if (!zeile) return {};
        const Record r = Record::fromRow(*zeile);
        const core::GelesenerSatz gelesen = orders::gelesenerBeleg(*zeile);
        return [this, r, gelesen](const Record& g) {
            // Reads the order again at the time of the save, but uses just the three dates from
            // it; the two voucher numbers come from the row shown. The result is dereferenced
            // without a check, so order 61 must exist.
            const orders::Beleg b = orders::Versorg_PExtBeleg(*conn().first("SELECT * FROM VAKO061 WHERE LfdNr=?", {61}));
            return orders::Schreib_BelegDaten(dm(), 61, {text(r, "EBelegNr", g), b.reDat, text(r, "EIBelegNr", g), b.belegDat, b.erlDat},
                                              gelesen);
        };
    }
    // The order window.
    Speichern auftrag() {
        orders::Auftrag a;
        // The order is filled through the reference parameter; false means it could not be read
        // and leaves the opener with an empty result.
        if (!orders::lesen(dm(), 61, a)) return {};
        return [this, a](const Record& g) {
            // The copy takes the read state in gelesen along, and the two texts are compared with
            // it when saved.
            orders::Auftrag neu = a;
            neu.bemerkung = text(a.gelesen.werte, "AtrBemerkung", g);
            neu.bezeichnung = text(a.gelesen.werte, "AtrBezeichnung", g);
            return WriteResult(orders::speichern(dm(), neu, QDate(2024, 3, 2)));
        };
    }
    // The article window: the record it shows, and its fields as the window hands them.
    Speichern artikel() {
        const auto zeile = conn().first("SELECT * FROM VAKO046 WHERE LfdNr=?", {46});
        if (!zeile) return {};
        const Record r = Record::fromRow(*zeile);
        const core::GelesenerSatz gelesen = accounting::gelesenerArtikel(*zeile);
        return [this, r, gelesen](const Record& g) {
            Record a{{"LfdNr", 46}};
            // These texts go through text() and can be changed by a test.
            for (const char* f : {"ArtNr", "Text", "ArtGruppe", "USTKz", "LangText", "LangText2"}) a.set(QLatin1String(f), text(r, f, g));
            // Prices, stocks and numbers are copied as raw values, so they keep their type and do
            // not take a detour through a string.
            for (const char* f : {"VK", "EK", "LagerBest", "ResBest", "GrenzBest", "Bestmenge", "Bestdat", "LfdNr_VAKO001_HL"})
                a.set(QLatin1String(f), r.value(QLatin1String(f)));
            // Initials and time are set at the save and not at the opening, so they differ from
            // the read copy even when the user changed nothing else.
            a.set("AendKenn", dm().GlNKz);
            a.set("AendDat", QDateTime::currentDateTime());
            return accounting::speichereArtikel(dm(), a, 0, gelesen);
        };
    }

protected:
    // Another workstation's write, committed.
    void anderer(const QString& tabelle, int lfdNr, const Record& set) {
        // Writes over a separate connection with the parameters of the test's own, so the window's
        // side meets it as foreign, finished data.
        const auto ws = testsupport::workstation(conn().params(), "3");
        // This assertion leaves just the helper, so a caller has to ask HasFatalFailure() before
        // going on.
        ASSERT_TRUE(ws);
        core::updateRows(*ws, tabelle, set, db::Conditions(ws->db().dialect()).equals("LfdNr", lfdNr));
    }
    Record zeile(const QString& tabelle, int lfdNr) {
        // Dereferences the result without a check: the row must exist, as the ones created in
        // SetUp do.
        return Record::fromRow(*conn().first("SELECT * FROM " + tabelle + " WHERE LfdNr=?", {lfdNr}));
    }

    platform::ScriptedMessages boxes_;
};

// Each window read its record; then another workstation wrote what the program sets there (an ident and
// customer after a handover, the class after a completion, an object database, the customer of a task,
// an account made usable, a schedule's ident after a move, a mandate reference) and a column the user
// also changes. The window's save of another column keeps the program's values, as the serial order
// save-then-program gives; the window's change of the column both changed is refused naming the record,
// and nothing of that save is written.
TEST_F(FensterWaehrendArbeitsplatz, TheProgramsValuesSurviveAndAColumnBothChangedIsRefused) {
    // A case traced for the customer: the other workstation writes ExtDBNr "17" and Name1 "vom
    // anderen". The window then saves Telefon "0221 2" while still handing over the old Name1
    // "Muster GmbH"; the row must end up with 17, "vom anderen" and "0221 2". The next save also
    // changes Name1 and is refused.
    const struct Fall {
        const char* was;
        QString tabelle;
        int lfdNr;
        // A pointer to a member function fits here because std::function calls it on its first
        // argument; the loop passes the fixture itself.
        std::function<Speichern(FensterWaehrendArbeitsplatz&)> oeffnen;
        Record programm;                      // what the program writes on the other workstation
        QString beide;                        // a column both change
        QString fensterFeld, fensterWert;     // what the user changed alone
        QString name;                         // the record as the refusal names it
    } faelle[] = {
        {"playground", "VAKO010", 120, &FensterWaehrendArbeitsplatz::platz, {{"ObjektIdNr", "SP-31"}, {"LfdNr_VAKO001", 6}},
         "ObjektBezeichnung", "KoordN", "50.9413", "Der Platz Spielplatz Nord (SP-12)"},
        {"finding", "VAKO020", 100, &FensterWaehrendArbeitsplatz::befund, {{"Letzt_FK", 0}}, "Befund1", "Kurztext", "Kette gerissen",
         "Der Befund 100"},
        {"customer", "VAKO001", 5, &FensterWaehrendArbeitsplatz::kunde, {{"ExtDBNr", "17"}}, "Name1", "Telefon", "0221 2",
         "Der Kunde MUSTER (10005)"},
        {"task", "VAKO040", 40, &FensterWaehrendArbeitsplatz::aufgabe, {{"LfdNr_VAKO001", 6}}, "Kurztext", "Aufgabe", "Glied 4 ersetzen",
         "Die Aufgabe 40 (Kette tauschen)"},
        {"account", "VAKO022", 22, &FensterWaehrendArbeitsplatz::konto, {{"Verwendung", 1}}, "KontoBez", "Bemerkung", "Hausbank",
         "Das Konto 1200"},
        {"inspection schedule", "VAKO017", 17, &FensterWaehrendArbeitsplatz::pruefArt, {{"ObjektIdNr", "SP-31-7"}, {"LfdNr_VAKO001", 6}},
         "PruefArt", "Bemerkung", "Kette prüfen", "Die Prüfart Hauptuntersuchung"},
        {"billing", "VAKO003", 3, &FensterWaehrendArbeitsplatz::abrechnung, {{"MandReferenz", "M-5-1"}}, "IBAN", "DBName", "kunde5",
         "Die Abrechnung des Kunden 5"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Opened before the other workstation writes. The other way round, the read copy would
        // hold the new values and the test would prove nothing.
        const Speichern speichern = f.oeffnen(*this);
        ASSERT_TRUE(speichern);
        // Copy of the program's values plus the column both change, written in one go. The same
        // record then serves as the list of what must survive the window's save.
        Record andere = f.programm;
        andere.set(f.beide, QStringLiteral("vom anderen"));
        anderer(f.tabelle, f.lfdNr, andere);
        if (HasFatalFailure()) return;

        // The column both change is not in this record, so the window hands over its old value.
        // That must not count as a change by the user.
        const WriteResult ja = speichern({{f.fensterFeld, f.fensterWert}});
        EXPECT_TRUE(ja.ok()) << ja.message.toStdString();
        const Record danach = zeile(f.tabelle, f.lfdNr);
        EXPECT_EQ(danach.str(f.fensterFeld).trimmed().toStdString(), f.fensterWert.toStdString());
        for (const QString& feld : andere.fields())
            EXPECT_EQ(danach.str(feld).trimmed().toStdString(), andere.str(feld).toStdString()) << feld.toStdString();

        // Calls the same closure again, so the read copy is still that of the opening. Meanwhile
        // the window's own column differs from it too, through the save just made.
        const WriteResult nein = speichern({{f.fensterFeld, f.fensterWert}, {f.beide, QStringLiteral("vom Fenster")}});
        EXPECT_TRUE(nein.isRefused()) << nein.message.toStdString();
        EXPECT_TRUE(nein.message.contains(f.name + " wurde inzwischen an einem anderen Arbeitsplatz geändert")) << nein.message.toStdString();
        // The refusal has to point at the column both changed, not at the one the window itself
        // saved a moment ago.
        EXPECT_EQ(nein.field.toStdString(), f.beide.toStdString());
        const Record zuletzt = zeile(f.tabelle, f.lfdNr);
        // Compares the whole row with its state before the refused save, so a partial write would
        // show in whichever column it landed.
        for (const QString& feld : danach.fields())
            EXPECT_EQ(zuletzt.str(feld).toStdString(), danach.str(feld).toStdString()) << feld.toStdString();
    }
}

// Every window that saves a record read earlier, with nothing written meanwhile: a change of one text is
// saved, and the record opened again saves the next change. The save refuses a field its read copy lacks,
// so each of these saves also shows that the window's read copy holds every field it writes.
TEST_F(FensterWaehrendArbeitsplatz, EveryWindowsReadCopyHoldsWhatItsSaveWrites) {
    // Here no other workstation is involved. Each case gives two values, since one save alone
    // would not show that the record can be read and saved once more.
    const struct Fall {
        const char* was;
        QString tabelle;
        int lfdNr;
        std::function<Speichern(FensterWaehrendArbeitsplatz&)> oeffnen;
        QString feld, wert, zweiterWert;
    } faelle[] = {
        {"customer", "VAKO001", 5, &FensterWaehrendArbeitsplatz::kunde, "Telefon", "0221 9", "0221 8"},
        {"contact person", "VAKO002", 2, &FensterWaehrendArbeitsplatz::ansprechpartner, "Telefon", "0221 7", "0221 6"},
        {"billing page", "VAKO003", 3, &FensterWaehrendArbeitsplatz::abrechnung, "DBName", "kunde5", "kunde6"},
        {"finding", "VAKO020", 100, &FensterWaehrendArbeitsplatz::befund, "Kurztext", "Kette gerissen", "Kette getauscht"},
        {"finding of a kind", "VAKO020", 100, &FensterWaehrendArbeitsplatz::befundArt, "Kurztext", "Kette gerissen", "Kette getauscht"},
        {"citizen report", "VAKO020", 101, &FensterWaehrendArbeitsplatz::meldung, "Kurztext", "Sitz gebrochen", "Sitz fehlt"},
        {"task", "VAKO040", 40, &FensterWaehrendArbeitsplatz::aufgabe, "Aufgabe", "Glied 4 ersetzen", "Kette ersetzen"},
        {"order voucher data", "VAKO061", 61, &FensterWaehrendArbeitsplatz::beleg, "EBelegNr", "RE-17", "RE-18"},
        {"account", "VAKO022", 22, &FensterWaehrendArbeitsplatz::konto, "Bemerkung", "Hausbank", "Zweitbank"},
        {"article", "VAKO046", 46, &FensterWaehrendArbeitsplatz::artikel, "Text", "Kette verzinkt", "Kette rostfrei"},
        {"inspection schedule", "VAKO017", 17, &FensterWaehrendArbeitsplatz::pruefArt, "Bemerkung", "Kette prüfen", "Sitz prüfen"},
        {"playground", "VAKO010", 120, &FensterWaehrendArbeitsplatz::platz, "KoordN", "50.9413", "50.9414"},
        {"order", "VAKO061", 61, &FensterWaehrendArbeitsplatz::auftrag, "AtrBemerkung", "Zaun prüfen", "Tor prüfen"},
        {"object", "VAKO010", 500, &FensterWaehrendArbeitsplatz::schaukel, "ObjektStandort", "am Zaun", "am Tor"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Opens the window anew for the second value, so its read copy contains the first save.
        // Cases that share finding 100 build on one another: the second begins with "Kette
        // getauscht" and writes "Kette gerissen", again a real change.
        for (const QString& wert : {f.wert, f.zweiterWert}) {
            const Speichern speichern = f.oeffnen(*this);
            ASSERT_TRUE(speichern);
            const WriteResult w = speichern({{f.feld, wert}});
            // Fatal, because a second round after a failed first one would test a different
            // starting point.
            ASSERT_TRUE(w.ok()) << w.message.toStdString();
            EXPECT_EQ(zeile(f.tabelle, f.lfdNr).str(f.feld).trimmed().toStdString(), wert.toStdString());
        }
    }
}

// What closes a record for changes at "Ändern" (a task done, a report written on a finding of a kind or a
// citizen report, the order a finding is documented on closed) and is written on another workstation after
// the window read the record closes its save as well: refused, nothing written. Not closed, the same save goes.
TEST_F(FensterWaehrendArbeitsplatz, ARecordClosedMeanwhileRefusesItsSave) {
    const QDateTime jetzt = QDateTime::currentDateTime();
    // Each case holds the statement that closes the record and a piece of the message expected
    // afterwards. The table being closed need not be that of the record: the last case closes
    // order 61 and expects the save of finding 100 to be refused.
    const struct Fall {
        const char* was;
        QString tabelle;
        int lfdNr;
        std::function<Speichern(FensterWaehrendArbeitsplatz&)> oeffnen;
        QString feld;
        QString schliessen;   // one UPDATE, its values bound
        QVariantList werte;
        const char* meldung;
    } faelle[] = {
        {"task done", "VAKO040", 40, &FensterWaehrendArbeitsplatz::aufgabe, "Aufgabe",
         "UPDATE VAKO040 SET Ergebnis=?, Erledigt=? WHERE LfdNr=?", {4, jetzt, 40}, "darf nicht mehr geändert werden"},
        {"finding of a kind reported", "VAKO020", 100, &FensterWaehrendArbeitsplatz::befundArt, "Kurztext",
         "UPDATE VAKO020 SET Bericht=? WHERE LfdNr=?", {jetzt, 100}, "nach Berichterstellung"},
        {"citizen report reported", "VAKO020", 101, &FensterWaehrendArbeitsplatz::meldung, "Kurztext",
         "UPDATE VAKO020 SET Bericht=? WHERE LfdNr=?", {jetzt.addDays(-2), 101}, "nach Eintrag"},
        {"finding's order closed", "VAKO020", 100, &FensterWaehrendArbeitsplatz::befund, "Kurztext",
         "UPDATE VAKO061 SET Status=? WHERE LfdNr=?", {"2", 61}, "abgeschlossen"},
    };
    // Goes before the loop, so the finding's first save with order 61 still open also runs with
    // this link in place.
    conn().execute("UPDATE VAKO020 SET AtrNrS=? WHERE LfdNr=?", {"2024-00001-5", 100});   // documented on order 61
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // The open round has to come first: it writes "vor dem Schließen", the text that must
        // still stand after the refused round. The closing is not undone, so finding 100 keeps its
        // Bericht date in the last case, whose open save must nevertheless succeed.
        for (const bool geschlossen : {false, true}) {
            const QString wert = geschlossen ? QStringLiteral("nach dem Schließen") : QStringLiteral("vor dem Schließen");
            // The window reads the record while it is still open, so a check made just at the
            // opening could not catch the closing that follows.
            const Speichern speichern = f.oeffnen(*this);
            ASSERT_TRUE(speichern);
            if (geschlossen) conn().execute(f.schliessen, f.werte);
            const WriteResult w = speichern({{f.feld, wert}});
            EXPECT_EQ(w.ok(), !geschlossen) << w.message.toStdString();
            // The expected text is stored as UTF-8 bytes and must be decoded as such, otherwise
            // the umlaut in "geändert" would not match.
            if (geschlossen) { EXPECT_TRUE(w.message.contains(QString::fromUtf8(f.meldung))) << w.message.toStdString(); }
            // One expectation for both rounds: the first has just written this text, the second
            // must have left it alone.
            EXPECT_EQ(zeile(f.tabelle, f.lfdNr).str(f.feld).trimmed(), QStringLiteral("vor dem Schließen"));
        }
    }
}

} // namespace
