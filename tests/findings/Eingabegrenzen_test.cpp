// Hostile input against every routine of the playground, order, finding and task windows that writes
// what a user typed: too long, too large, negative, out of range, no date. Each is refused with a message
// that names the field as the window shows it, never its column, and leaves every row as it was.
#include "findings/Material_Stamm.h"
#include "findings/Objekt_Befund_Stamm_Edit.h"
#include "findings/SPP_Befund_Erl.h"
#include "findings/SPP_BefundeArt.h"
#include "findings/SPP_Befunde.h"
#include "findings/SPP_FehlerMeldung.h"
#include "orders/vako_AtrKunde.h"
#include "orders/vako_AtrVw.h"
#include "playgrounds/Flurstueck_VW.h"
#include "playgrounds/SPP_ObjektUmzug.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "playgrounds/SPP_Objekte_2_Beschreibung.h"
#include "playgrounds/SPP_Objekte_2_Kosten.h"
#include "playgrounds/SPP_Objekte_2_PruefArten.h"
#include "playgrounds/SPP_Objekte_2_Zaehler.h"
#include "playgrounds/SPP_Objekte_2_ZusatzEintraege.h"
#include "playgrounds/SPP_PlatzUmzug.h"
#include "tasks/Vako_Aufgaben.h"

#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>
#include <iostream>
#include <vector>
#include "support/Testaufbau.h"

using core::Modus;
using core::Record;
using core::WriteResult;

namespace {

// Long enough for the short text fields. The long finding texts and the catalogue recommendation
// build their own strings of 1001 and 5000 characters instead, so a field with a wider limit needs
// its own length rather than a larger value here, which would change every case that uses it.
const QString lang(500, QLatin1Char('x'));
// A fixed day instead of the system clock. The routines that take today's date as an argument get
// this one, so a date rule gives the same answer whenever the test runs.
const QDate kHeute(2024, 6, 12);
// Both are valid QDate values, so they have to be refused for their range and not because the date
// is broken. A day that does not exist, such as 31.02.2024, cannot be carried by a QDate this way;
// only the routines that take the date as text get that case.
const QDate kSpaet(9999, 12, 31), kFrueh(1, 1, 1);
const QDateTime kJetzt(kHeute, QTime(10, 0));

// Helpers are public: the cases reach them through the fixture they are handed.
class Eingabegrenzen : public testsupport::VakoDbTest {
public:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp only ends that function, not this one. Without the
        // check the seeding below would run on a connection or data module that may not be ready
        // and hide the real cause.
        if (HasFatalFailure()) return;
        dm().GlZugriff = 8;
        // The 5 is the same number zeile010() writes into LfdNr_VAKO001. Change both together, or
        // the seeded rows no longer belong to the customer chosen here.
        testsupport::kundeWaehlen(dm(), 5);
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt()});   // the staff member a finding is stamped with
        // Rows 10 and 20 each carry their own number as Gruppe and have ObjektArt 1; row 11 has
        // ObjektArt 2 and sits in group 10. The helpers rely on these numbers: objekt() names 11
        // on 10, and umzug() moves 11 from 10 to 20, whose oGruppe is 18.
        zeile010(10, 10, 1, "Nordpark", 17);
        zeile010(11, 10, 2, "Schaukel", 17);
        zeile010(20, 20, 1, "Südpark", 18);
        // A chain of three rows: class 1, finding 2 that points to class 1, and recommendation 3
        // that points to finding 2. The catalogue cases change exactly these numbers, so each has
        // a row in place to change and the typed text is the only thing wrong.
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"Klasse", "Schaukeln"}});
        testsupport::mitGenannten(conn(), "VAKO034", Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO033", 1}, {"Kurztext", "Kette"}});
        testsupport::mitGenannten(conn(), "VAKO034",
                           Record{{"Mandant", 1}, {"LfdNr", 3}, {"LfdNr_VAKO034", 2}, {"LfdNr_VAKO033", 1}, {"Kurztext", "Empfehlung"}});
        // An existing finding on object 11. erledigung() completes it through k.befund = 1, so it
        // has to be there before a completion can be judged by its input alone.
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 11}, {"ObjektArt", 2},
                                                     {"Fehlerklasse", 2}, {"Letzt_FK", 2}, {"Kurztext", "alt"}, {"Befund_Art", "I"},
                                                     {"Prf_Datum", kJetzt}});
        // This row and the VAKO061 row below both have LfdNr 1, the number passed by aufgabe()
        // when it changes instead of inserts, and by the two invoice cases.
        testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 11}, {"Kurztext", "Kette"}});
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", "2024-00001"}});
        // the order kind the inspection rows name
        testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                     {"Bezeichnung", "Hauptuntersuchung"}, {"ArtLfdNr", 4}});
    }
    void zeile010(int lfdNr, int gruppe, int art, const QString& name, int oGruppe) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", gruppe}, {"oGruppe", oGruppe},
                                                     {"ObjektArt", art}, {"ObjektBezeichnung", name}, {"LfdNr_VAKO001", 5},
                                                     {"Fehlerklasse", 0}});
    }

    // Every row of the tables these routines write, as text: equal before and after a refused write.
    QString stand() {
        QString out;
        // A stored value is noticed only if its table is in this list. When a routine under test
        // starts to write another table, add it here, otherwise its case passes without looking
        // there.
        for (const char* t : {"VAKO006", "VAKO009", "VAKO010", "VAKO011", "VAKO012", "VAKO015", "VAKO016", "VAKO017", "VAKO019",
                              "VAKO020", "VAKO031", "VAKO032", "VAKO033", "VAKO034", "VAKO040", "VAKO041", "VAKO042", "VAKO058",
                              "VAKO061"}) {
            // The table name heads each block, so a row that left one table and turned up in the
            // next cannot produce the same text.
            out += QLatin1String(t) + QLatin1Char(':');
            // SELECT * takes in each column, including those no case mentions. Sorting by the
            // first two columns keeps the text from depending on the order in which the database
            // happens to return rows; unsorted, two equal states could differ.
            for (const db::Row& r : conn().select(testsupport::testaufbau(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(t))))) {
                // The separator after each value keeps neighbours apart: 1 and 23 give "1|23|", 12
                // and 3 give "12|3|", where plain joining would give "123" for both.
                for (int i = 0; i < r.count(); ++i) out += r.value(i).toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out;
    }

    // The seeded row 11 on playground 10 as the cost, inspection kind, meter and additional entry
    // routines expect it. Its numbers and names must match what SetUp() writes.
    playgrounds::ObjektBezug objekt() const {
        playgrounds::ObjektBezug b;
        b.lfdNr = 11;
        b.platz = 10;
        b.objektArt = 2;
        b.platzName = "Nordpark";
        b.objektName = "Schaukel";
        return b;
    }
    static playgrounds::ObjektEingabe objektEingabe(const Record& felder) {
        playgrounds::ObjektEingabe e;
        e.felder = Record{{"ObjektBezeichnung", "Schaukel"}, {"ObjektStandort", "Park"}};
        // The case's fields are laid over the valid defaults from the line before.
        // {"ObjektStandort", lang} replaces "Park", while {"Garantie", kSpaet} is added and leaves
        // name and location valid, so one field alone is hostile.
        for (const QString& f : felder.fields()) e.felder.set(f, felder.value(f));
        e.klasse = "KSP (Kinderspielplatz)";
        e.klassenNr = "1";
        return e;
    }
    // Builds the context for changing an existing row. Number and kind must fit the seed: 11 goes
    // with kind 2, 10 with kind 1.
    static playgrounds::SpeicherKontext aendern(int lfdNr, int art) {
        playgrounds::SpeicherKontext k;
        k.modus = Modus::Aendern;
        k.lfdNr = lfdNr;
        k.objektArt = art;
        return k;
    }
    WriteResult objektSpeichern(const Record& felder) {
        return playgrounds::speichereObjekt(dm(), objektEingabe(felder), aendern(11, 2));
    }
    // The pattern of most helpers here: fill in a complete, acceptable input, let setze spoil one
    // field, then call the real routine. The defaults have to stay acceptable, because a second
    // bad field could be refused first and its message would name the wrong caption.
    WriteResult kosten(const std::function<void(playgrounds::KostenEingabe&)>& setze) {
        playgrounds::KostenEingabe e;
        e.kostenArt = "Kauf";
        e.belegDat = kHeute;
        e.vorgang = "Neue Kette";
        // Amounts are typed text with a decimal comma and points between thousands. The hostile
        // amount 99.999.999.999.999,99 has 14 digits before the comma and 2 after it, which makes
        // the 16 its case name mentions.
        e.betrag = "12,50";
        // setze has to run after the defaults; called earlier, its value would be overwritten and
        // the case would send a harmless input.
        setze(e);
        return playgrounds::speichereKosten(dm(), objekt(), Modus::Neu, 0, e, kHeute);
    }
    // modus also decides the row number: 0 for a new entry, 1 for a change. The last-class case
    // asks for Aendern, the other cases keep Neu.
    WriteResult pruefArt(const std::function<void(playgrounds::PruefArtEingabe&)>& setze, Modus modus = Modus::Neu) {
        playgrounds::PruefArtEingabe e;
        e.artNummer = "4";
        e.titel = "Hauptuntersuchung";
        e.abstand = "12";
        e.einheit = "Monat";
        setze(e);
        return playgrounds::speicherePruefArt(dm(), objekt(), modus, modus == Modus::Neu ? 0 : 1, e);
    }
    WriteResult zaehler(const std::function<void(playgrounds::ZaehlerEingabe&)>& setze) {
        // Filled by position, so the order of the members matters: number "A1", then date, then
        // reading "480". A member inserted in the struct would shift the values after it.
        playgrounds::ZaehlerEingabe e{0, "A1", kHeute, "480", "abgelesen"};
        setze(e);
        return playgrounds::Schreib_VAKO031(dm(), objekt(), Modus::Neu, 0, e);
    }
    WriteResult zusatz(const std::function<void(playgrounds::ZusatzEintrag&)>& setze) {
        playgrounds::ZusatzEintrag e{"Hersteller", "Spielgeräte GmbH", "geliefert", kHeute, 0};
        setze(e);
        return playgrounds::speichereZusatzEintrag(dm(), objekt(), Modus::Neu, 0, e);
    }
    // The date is passed as text, exactly as typed, which lets a case send 31.02.2024. Location
    // and ident have valid defaults so the date cases vary the date alone, while the location and
    // ident cases pass the valid 12.06.2024.
    WriteResult umzug(const QString& datum, const QString& standort = "Ecke", const QString& ident = "SP-18-1") {
        playgrounds::UmzugObjekt o;
        o.u_ObjBez = "Schaukel";
        o.u_LfdNrObj = 11;
        o.u_LfdNrPlatz = 10;
        playgrounds::UmzugEingabe e{{}, "Südpark", 18, 20, standort, ident, datum};
        return playgrounds::Schreib_Umzug(dm(), o, e);
    }
    WriteResult flaeche(const QString& text) {
        // The lambda ends in saved(10) whatever Schreib_VAKO016 was given, and nothing reads a
        // result from that call. A refusal can therefore reach the case only by leaving the lambda
        // before the return, with guardWrite turning it into the WriteResult.
        return core::guardWrite([&] {
            playgrounds::PlatzBeschreibung b;
            b.flaeche = text;
            playgrounds::Schreib_VAKO016(dm(), 10, b);
            return WriteResult::saved(10);
        });
    }
    WriteResult auftrag(const std::function<void(orders::Auftrag&)>& setze) {
        orders::Auftrag a;
        a.atrDatum = a.startDatum = kHeute;
        // Three days after the start, here 15.06.2024, so the planned end lies behind the start
        // and the order is consistent until a case replaces one of its values.
        a.endDatumPlan = kHeute.addDays(3);
        a.status = "1 Aktiv";
        a.atrArt = "Jahreshauptuntersuchung";
        a.atrKat = "SPP-HU";
        a.atrArtKz = "4";
        a.bezeichnung = "Prüfung Nordpark";
        a.ausfuehrender = "3";
        setze(a);
        return orders::speichern(dm(), a, kHeute);
    }
    findings::BefundKontext befundKontext() const {
        findings::BefundKontext k;
        k.prfArt = "I";
        k.platz = 10;
        k.objekt = 11;
        k.objName = "Schaukel";
        return k;
    }
    WriteResult befund(const std::function<void(findings::BefundEingabe&)>& setze) {
        // The class is given as text here, so a case can send "10" or "-3" as typed. artBefund(),
        // meldung() and erledigung() take it as a number, which is why out-of-range classes are
        // tried on each route separately.
        findings::BefundEingabe e{"Kette verschlissen", "Glied 3", kHeute, "3"};
        setze(e);
        return findings::speichereBefund(dm(), befundKontext(), 0, e, kHeute);
    }
    WriteResult artBefund(const std::function<void(findings::ArtEingabe&)>& setze) {
        findings::ArtKontext k;
        k.prfArt = "I";
        k.objekt = 11;
        k.objName = "Schaukel";
        findings::ArtEingabe e;
        e.kurztext = "Kette lose";
        e.datum = kHeute;
        e.klasse = 3;
        setze(e);
        // The kind "I" is passed twice, in the context and as its own argument; keep both equal.
        return findings::speichereArtBefund(dm(), k, 0, "I", e);
    }
    WriteResult meldung(const std::function<void(findings::MeldungEingabe&)>& setze) {
        findings::MeldungKontext k;
        k.objekt = 11;
        k.platz = 10;
        k.sppName = "Nordpark";
        k.objName = "Schaukel";
        findings::MeldungEingabe e;
        e.text = "Brett gebrochen";
        e.datum = kHeute;
        e.klasse = 4;
        // The reporter is a nested part of the input. The post code case reaches it through
        // e.melder and so runs through the whole report, unlike the reporter name case, which
        // calls speichereMelder directly.
        e.melder.name = "Meier";
        setze(e);
        return findings::speichereMeldung(dm(), k, findings::MeldungKopf{"Nordpark", "Schaukel"}, 0, e);
    }
    WriteResult erledigung(const std::function<void(findings::ErlEingabe&)>& setze) {
        findings::ErlKontext k;
        k.objektArt = 2;
        k.objekt = 11;
        k.platz = 10;
        k.befund = 1;
        findings::ErlEingabe e;
        e.meldDat = e.erlDat = kHeute;
        e.meldName = "Meier";
        e.bemerkung = "Kette getauscht";
        e.erlName = "Schulz";
        e.klasse = 1;
        setze(e);
        return findings::Speichern_Meldung(dm(), k, e, 0, kJetzt);
    }
    // With neu the task is inserted, otherwise row 1 is changed. Both paths get the same valid
    // input, so a length rule that holds on insert can be tried on change as well, as the trade
    // case does.
    WriteResult aufgabe(const std::function<void(tasks::AufgabeEingabe&)>& setze, bool neu = true) {
        tasks::AufgabeEingabe e;
        e.objekt = 11;
        e.platz = 10;
        e.kurztext = "Kette tauschen";
        e.datum = e.termin = e.vorlage = kHeute;
        e.prioritaet = 2;
        setze(e);
        return neu ? tasks::aufgabeEinfuegen(dm(), e) : tasks::aufgabeSpeichern(dm(), 1, e);
    }

    using VakoDbTest::dm;
    platform::ScriptedMessages boxes_;
};

// What a case expects: refused, the field's caption in the message, its column nowhere in it.
struct Fall {
    const char* name;
    // Compared letter for letter with the message and read as UTF-8 because of the umlauts. If a
    // caption changes in a window's messages, change it here too.
    const char* caption;
    const char* spalte;   // nullptr: the caption is the column's own name (or holds it)
    // Takes the fixture as a parameter, so building the table runs nothing. The write happens only
    // when the loop calls it, after the state before it has been recorded.
    std::function<WriteResult(Eingabegrenzen&)> schreibe;
};

} // namespace

// Runs the table against one shared database without resetting it between cases. The comparison
// state is taken anew for each case, so one that does store something is reported once and does
// not make the later ones fail by comparison. The checks do not stop the loop, and a single run
// reports each case that breaks a rule.
TEST_F(Eingabegrenzen, HostileInputIsRefusedByEveryRuleNamingTheFieldAndStoresNothing) {
    using E = Eingabegrenzen;
    // To add a case, give the caption expected in the message and the column it must not mention;
    // pass nullptr where the two are the same word. The lambdas capture nothing and work through
    // the fixture they receive.
    const std::vector<Fall> faelle = {
        // playground and object form
        {"object name too long", "Bezeichnung", "ObjektBezeichnung", [](E& t) { return t.objektSpeichern({{"ObjektBezeichnung", lang}}); }},
        {"object location too long", "Standort", "ObjektStandort", [](E& t) { return t.objektSpeichern({{"ObjektStandort", lang}}); }},
        {"object ident too long", "Ident-Nr.", "ObjektIdNr", [](E& t) { return t.objektSpeichern({{"ObjektIdNr", lang}}); }},
        {"object manufacturer too long", "Hersteller", nullptr, [](E& t) { return t.objektSpeichern({{"Hersteller", lang}}); }},
        {"warranty 31.12.9999", "Garantie bis", "Garantie", [](E& t) { return t.objektSpeichern({{"Garantie", kSpaet}}); }},
        {"in service 01.01.0001", "Inbetriebnahme", "Inbetrieb", [](E& t) { return t.objektSpeichern({{"Inbetrieb", kFrueh}}); }},
        {"lock date 31.12.9999", "Sperrung am", "SperrDatum", [](E& t) { return t.objektSpeichern({{"SperrDatum", kSpaet}}); }},
        {"site post code too long", "PLZ", "Adr_PLZ",
         [](E& t) {
             // Built by hand because the address is a separate member of the input and not one of
             // the fields objektSpeichern() can set. It is saved to the site row 10 with kind 1,
             // not to the object row 11.
             playgrounds::ObjektEingabe e = objektEingabe({{"ObjektBezeichnung", "Nordpark"}});
             e.adresse = playgrounds::Adresse{"Weg 1", "", lang, "Köln", ""};
             // The cast brings the routine's own result type down to the WriteResult that the
             // table stores; the two transfer cases do the same.
             return static_cast<WriteResult>(playgrounds::speichereObjekt(t.dm(), e, aendern(10, 1)));
         }},
        {"playground area negative", "Platzfläche", "PFlaeche", [](E& t) { return t.flaeche("-5"); }},
        {"playground area no number", "Platzfläche", "PFlaeche", [](E& t) { return t.flaeche("groß"); }},
        // costs
        {"cost of 16 digits", "Betrag", nullptr, [](E& t) { return t.kosten([](auto& e) { e.betrag = "99.999.999.999.999,99"; }); }},
        {"depreciation negative", "Abschreibungsdauer [Jahre]", "AbschrDauer", [](E& t) { return t.kosten([](auto& e) { e.abschrDauer = "-1"; }); }},
        {"service life negative", "Lebenssdauer [Jahre]", "LebensDauer", [](E& t) { return t.kosten([](auto& e) { e.lebensDauer = "-5"; }); }},
        {"transaction too long", "Vorgang", nullptr, [](E& t) { return t.kosten([](auto& e) { e.vorgang = lang; }); }},
        {"voucher number too long", "Beleg-Nr", "BelegNr", [](E& t) { return t.kosten([](auto& e) { e.belegNr = lang; }); }},
        {"creditor too long", "Kreditor", "DebKredName", [](E& t) { return t.kosten([](auto& e) { e.debKredName = lang; }); }},
        {"voucher date 01.01.0001", "Beleg-Datum", "BelegDat", [](E& t) { return t.kosten([](auto& e) { e.belegDat = kFrueh; }); }},
        // inspection kinds, meters, additional entries, plots
        {"interval negative", "Abstand", "PruefAbstand", [](E& t) { return t.pruefArt([](auto& e) { e.abstand = "-12"; }); }},
        {"kind number no number", "Art-Nr", "PruefLfdNr", [](E& t) { return t.pruefArt([](auto& e) { e.artNummer = "x"; }); }},
        {"inspection remark too long", "Bemerkung", nullptr, [](E& t) { return t.pruefArt([](auto& e) { e.bemerkung = lang; }); }},
        {"last class 7", "Fehlerklasse", "LetztStatus", [](E& t) { return t.pruefArt([](auto& e) { e.letztStatus = "7"; }, Modus::Aendern); }},
        {"meter reading negative", "Zählerstand", "Zaehler", [](E& t) { return t.zaehler([](auto& e) { e.stand = "-5"; }); }},
        {"meter number too long", "Zähler-Nr", "ZaehlerNr", [](E& t) { return t.zaehler([](auto& e) { e.nummer = lang; }); }},
        {"reading date 31.12.9999", "Ablesedatum", "AbleseDat", [](E& t) { return t.zaehler([](auto& e) { e.datum = kSpaet; }); }},
        {"entry remark too long", "Bemerkung", nullptr, [](E& t) { return t.zusatz([](auto& e) { e.bemerkung = lang; }); }},
        {"entry date 31.12.9999", "Datum", nullptr, [](E& t) { return t.zusatz([](auto& e) { e.datum = kSpaet; }); }},
        {"plot number too long", "Flurstück-Nummer", "FlurNr", [](E& t) { return playgrounds::FlurstueckVW(t.dm()).neu(10, lang, kJetzt); }},
        // moves
        {"move on 31.02.2024", "Umzug am", nullptr, [](E& t) { return t.umzug("31.02.2024"); }},
        {"move on 31.12.9999", "Umzug am", nullptr, [](E& t) { return t.umzug("31.12.9999"); }},
        {"move on 01.01.0001", "Umzug am", nullptr, [](E& t) { return t.umzug("01.01.0001"); }},
        {"move location too long", "Standort", "ObjektStandort", [](E& t) { return t.umzug("12.06.2024", lang); }},
        {"move ident too long", "Ident-Nr.", "ObjektIdNr", [](E& t) { return t.umzug("12.06.2024", "Ecke", lang); }},
        {"transfer on 31.02.2024", "Umzug am", nullptr,
         [](E& t) { return static_cast<WriteResult>(playgrounds::Schreib_Umzug(t.dm(), 10, QStringLiteral("31.02.2024"), 7)); }},
        {"transfer on 31.12.9999", "Umzug am", nullptr,
         [](E& t) { return static_cast<WriteResult>(playgrounds::Schreib_Umzug(t.dm(), 10, QStringLiteral("31.12.9999"), 7)); }},
        // orders
        {"repetitions negative", "Wiederholung", "AtrWHAnz", [](E& t) { return t.auftrag([](auto& a) { a.whAnz = "-2"; }); }},
        {"kind number x", "Art-Nr", "AtrArtKz", [](E& t) { return t.auftrag([](auto& a) { a.atrArtKz = "x"; }); }},
        {"hours negative", "Brutto-Std", "BruttoStd", [](E& t) { return t.auftrag([](auto& a) { a.bruttoStd = "-3"; }); }},
        {"order end 31.12.9999", "Atr-Ende, SOLL", "EndDatumPlan", [](E& t) { return t.auftrag([](auto& a) { a.endDatumPlan = kSpaet; }); }},
        {"order name too long", "Atr-Bezeichnung", "AtrBezeichnung", [](E& t) { return t.auftrag([](auto& a) { a.bezeichnung = lang; }); }},
        {"invoice number too long", "Rechnungs-Nummer", "EBelegNr",
         [](E& t) { return orders::Schreib_BelegDaten(t.dm(), 1, orders::Beleg{lang, {}, {}, {}, {}}); }},
        {"invoice date 31.12.9999", "Rechnungs-Datum", "EBelegDat",
         [](E& t) { return orders::Schreib_BelegDaten(t.dm(), 1, orders::Beleg{"R-1", "31.12.9999", {}, {}, {}}); }},
        // findings
        {"class 7", "Fehlerklasse", nullptr, [](E& t) { return t.befund([](auto& e) { e.klasseText = "7"; }); }},
        {"class 10", "Fehlerklasse", nullptr, [](E& t) { return t.befund([](auto& e) { e.klasseText = "10"; }); }},
        {"class 99", "Fehlerklasse", nullptr, [](E& t) { return t.befund([](auto& e) { e.klasseText = "99"; }); }},
        {"class -3", "Fehlerklasse", nullptr, [](E& t) { return t.befund([](auto& e) { e.klasseText = "-3"; }); }},
        {"finding dated 31.12.9999", "Datum", "Prf_Datum", [](E& t) { return t.befund([](auto& e) { e.datum = kSpaet; }); }},
        {"finding long text too long", "Befund (lang)", "Befund1", [](E& t) { return t.befund([](auto& e) { e.langtext = QString(1001, 'x'); }); }},
        {"finding text too long", "Befund", "Kurztext", [](E& t) { return t.befund([](auto& e) { e.kurztext = lang; }); }},
        {"kind finding class 7", "Fehlerklasse", nullptr, [](E& t) { return t.artBefund([](auto& e) { e.klasse = 7; }); }},
        {"kind finding long text", "Befund (lang)", "Befund1", [](E& t) { return t.artBefund([](auto& e) { e.befund1 = QString(1001, 'x'); }); }},
        {"citizen report class 10", "Fehlerklasse", nullptr, [](E& t) { return t.meldung([](auto& e) { e.klasse = 10; }); }},
        {"citizen report dated 01.01.0001", "Datum", "Prf_Datum", [](E& t) { return t.meldung([](auto& e) { e.datum = kFrueh; }); }},
        {"reporter post code too long", "PLZ", nullptr, [](E& t) { return t.meldung([](auto& e) { e.melder.plz = lang; }); }},
        {"reporter name too long", "Name", "Name1",
         [](E& t) {
             // Only the name is filled. This goes straight to the routine for the reporter of row
             // 1, so the length rule has to hold there without the checks of a full report.
             findings::Melder m;
             m.name = lang;
             return findings::speichereMelder(t.dm(), 1, m);
         }},
        {"completion class 7", "Fehlerklasse", nullptr, [](E& t) { return t.erledigung([](auto& e) { e.klasse = 7; }); }},
        {"completion reported to too long", "gemeldet an", "Meld_Name", [](E& t) { return t.erledigung([](auto& e) { e.meldName = lang; }); }},
        {"completion done 31.12.9999", "ausgeführt am", "Erl_Dat", [](E& t) { return t.erledigung([](auto& e) { e.erlDat = kSpaet; }); }},
        {"catalogue class renamed too long", "Bezeichnung", "Klasse",
         [](E& t) { return findings::KatalogSchreiber(t.dm()).klasseAendern(1, QString(60, 'k'), false, kJetzt); }},
        {"catalogue class new too long", "Bezeichnung", "Klasse",
         [](E& t) { return findings::KatalogSchreiber(t.dm()).neueKlasse(0, QString(60, 'k'), false, kJetzt); }},
        {"catalogue finding text too long", "Bezeichnung", "Kurztext",
         [](E& t) { return findings::KatalogSchreiber(t.dm()).befundAendern(2, lang, "lang", kJetzt); }},
        {"catalogue recommendation too long", "Langtext", nullptr,
         [](E& t) { return findings::KatalogSchreiber(t.dm()).empfehlungAendern(3, QString(5000, 'x'), kJetzt); }},
        {"material class too long", "Bezeichnung", nullptr,
         [](E& t) { return findings::MaterialStamm(t.dm()).neueKlasse(0, lang, "k", "l", kJetzt); }},
        // tasks
        {"task priority 9", "Priorität", "Prioritaet", [](E& t) { return t.aufgabe([](auto& e) { e.prioritaet = 9; }); }},
        {"task priority -1", "Priorität", "Prioritaet", [](E& t) { return t.aufgabe([](auto& e) { e.prioritaet = -1; }); }},
        {"task due 31.12.9999", "zu erledigen bis", "Termin", [](E& t) { return t.aufgabe([](auto& e) { e.termin = kSpaet; }); }},
        {"task text too long", "Kurztext", nullptr, [](E& t) { return t.aufgabe([](auto& e) { e.kurztext = lang; }); }},
        {"task trade too long on change", "Gewerk", nullptr, [](E& t) { return t.aufgabe([](auto& e) { e.gewerk = lang; }, false); }},
    };
    int gespeichert = 0, spaltenNamen = 0;
    for (const Fall& f : faelle) {
        // The checks below sit on the same lines for each case, so without this name a failure
        // would not tell which input caused it.
        SCOPED_TRACE(f.name);
        // Must come before the write. Taken afterwards, it would already contain whatever the
        // routine stored and the comparison would prove nothing.
        const QString vorher = stand();
        const WriteResult r = f.schreibe(*this);
        EXPECT_TRUE(r.isRefused()) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(f.caption))) << r.message.toStdString();
        // The column counts only as a whole word and in its exact case, so "Termin" is not found
        // inside a longer word. The check is skipped when the caption itself holds the column:
        // "Garantie bis" contains "Garantie", and a correct message would match. "Bezeichnung"
        // does not contain "ObjektBezeichnung", so there the check runs.
        if (f.spalte && !QString::fromUtf8(f.caption).contains(QLatin1String(f.spalte)) && QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(f.spalte))).match(r.message).hasMatch()) {
            ++spaltenNamen;
            ADD_FAILURE() << "names its column: " << r.message.toStdString();
        }
        // Checked even when the result says refused, since a routine could write one row and
        // refuse at a later one. Only the comparison of the tables shows that.
        if (stand() != vorher) {
            ++gespeichert;
            ADD_FAILURE() << "stored";
        }
    }
    EXPECT_EQ(gespeichert, 0);
    EXPECT_EQ(spaltenNamen, 0);
    // Printed whether or not the test passes, so the log shows how many inputs were tried and a
    // table that lost its cases does not go unnoticed.
    std::cout << "[ probe    ] " << faelle.size() << " hostile inputs, " << gespeichert << " stored, " << spaltenNamen
              << " messages naming a column\n";
}
