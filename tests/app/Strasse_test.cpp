// The main road of a working year in one walk, from a new database: the rules the windows call, one
// after the other, each step building on what the one before left behind.
#include "../accounting/RechDaten.h"

#include "accounting/ArtikelVw.h"
#include "accounting/BuchJournal.h"
#include "accounting/BuchListen.h"
#include "accounting/BuchPar.h"
#include "accounting/Journal.h"
#include "accounting/KontenVw.h"
#include "accounting/Mahnung.h"
#include "accounting/Rech01.h"
#include "accounting/Zahlung.h"
#include "contacts/VAKO_Kartei_Fakt.h"
#include "contacts/Vako_Kunden.h"
#include "contacts/Vako_Kunden_Rechnung.h"
#include "contacts/Vako_Personal.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "core/DataModule.h"
#include "core/FStamm.h"
#include "core/Record.h"
#include "core/VakoZugang.h"
#include "db/Connection.h"
#include "findings/Objekt_Befund_Stamm_Edit.h"
#include "findings/SPP_Befund_Erl.h"
#include "findings/SPP_Befunde.h"
#include "orders/SPP_AtrInhalt.h"
#include "orders/vako_AtrVw.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "playgrounds/SPP_Objekte_2_PruefArten.h"
#include "report/Output.h"
#include "report/PdfProbe.h"
#include "reports/SPP_Bericht_Lauf.h"
#include "support/VakoDb.h"
#include "tasks/SPP_Monitoring_Aufgaben.h"
#include "tasks/SPP_Monitoring_Maengel.h"
#include "tasks/SPP_Monitoring_TMS.h"
#include "tasks/Vako_Aufgaben.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using core::Record;
using platform::Decimal;

namespace {

// Turns a plain number text such as "280.00" into an exact amount, so expected values never pass
// through floating point. The parsed result is dereferenced unchecked, so s has to be a text
// fromString accepts, written with a point. The comma form "100,00" belongs to the form inputs of
// fakturieren.
Decimal geld(const char* s) { return *Decimal::fromString(QString::fromLatin1(s)); }

// Fixture of the walk. Its helpers fill the input structures of the forms and call the same save
// functions, then hand back the new running numbers. Most of them check with EXPECT, so a failed
// save is reported but the walk goes on; where a later step relies on a number, the test body
// asserts it.
class Strasse : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, not this one, so it has to
        // be asked for here before anything else is installed.
        if (HasFatalFailure()) return;
        // Answers every message box with Ok so that the walk never waits for a user, and keeps its
        // text in boxen. Nothing fails at that moment; the check of boxen at the very end of the
        // test makes an unexpected box visible.
        platform::MessageService::setResponder([this](const platform::Message& m) {
            boxen << m.text;
            return platform::MsgAnswer::Ok;
        });
    }
    void TearDown() override {
        // The responder holds a pointer to this fixture, so it has to go before the fixture does;
        // otherwise a later message would write into a destroyed list.
        platform::MessageService::setResponder({});
        VakoDbTest::TearDown();
    }
    // Reads one integer. Besides counts it is used for single columns such as Fehlerklasse or
    // AtrStatus, where the query has to pick exactly one row.
    int anzahl(const QString& sql, const QVariantList& b = {}) { return conn().scalar(sql, b).toInt(); }
    // Reads one amount as text with two decimals, so a balanced sum compares as "0.00" and an
    // invoice as "291.50".
    QString betrag(const QString& sql, const QVariantList& b = {}) { return Decimal::fromDb(conn().scalar(sql, b), 2).toString(); }

    // A playground (platz 0) or an object on it, as the object form saves it for the active customer.
    int objekt(int platz, const QString& bez, const QString& klasse) {
        playgrounds::ObjektEingabe e;
        e.felder = Record{{"ObjektBezeichnung", bez}, {"ObjektStandort", "Teichweg"}};
        e.klasse = klasse;
        // Class number 1 is the one the test creates in the findings catalogue before the first
        // object is saved; it asserts that the key is 1.
        e.klassenNr = "1";
        playgrounds::SpeicherKontext k;
        k.modus = core::Modus::Neu;
        // Kind 1 is a playground and kind 2 an object on it. With platz 0 the record becomes a
        // playground, and the number it gets is the platz of the objects saved afterwards.
        k.objektArt = platz == 0 ? 1 : 2;
        k.platz = platz;
        // The input names no customer. The object is filed under the active one, dm().GlLfdNr001,
        // which therefore has to be set before the first call.
        const playgrounds::SpeicherErgebnis r = playgrounds::speichereObjekt(dm(), e, k);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return int(r.key);
    }
    // A finding as the finding window saves it during the order's inspection.
    int befund(int objekt, const QString& name, const QString& klasse, const QString& text) {
        findings::BefundKontext k;
        k.prfArt = "H";
        k.platz = kPlatz;
        k.objekt = objekt;
        // The kind is derived by comparing with kPlatz, so the playground must already have been
        // saved; while kPlatz is 0 every finding would count as one on an object.
        k.objektArt = objekt == kPlatz ? 1 : 2;
        k.sppName = "Spielplatz am Teich";
        k.objName = name;
        findings::BefundEingabe e;
        e.kurztext = text;
        e.langtext = text + " – Langtext";
        // Dated yesterday, which lies inside the seven-day window of maengel() and is the
        // inspection date the printed report must show.
        e.datum = heute.addDays(-1);
        e.klasseText = klasse;
        // The window's own check runs first, as it would before saving; a finding it objects to
        // would fail here, not in the save.
        EXPECT_TRUE(findings::speichernPruefung(e).fehler.isEmpty());
        // Neither the context nor the input carries the order. It comes from dm().GlAtrNrS, which
        // the test sets just before the first finding; the count of three findings by AtrNrS
        // relies on it.
        const findings::SpeicherErgebnis r = findings::speichereBefund(dm(), k, 0, e, heute);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return r.befund;
    }
    int fakturieren(int kunde, const QString& artNr, const QString& preis, const QString& anzahl, const QString& satz) {
        contacts::FaktEingabe e;
        // The customer is passed explicitly, so a position can be written for the second customer
        // while the first stays the active one.
        e.lfdNr001 = kunde;
        e.lDat = heute.addDays(-10);
        e.artNr = artNr;
        e.artText = "Jahreshauptuntersuchung";
        // Price, quantity and rate stay text in German notation, as typed: "100,00", "2" and
        // "19,00" make a net 200.00 at 19 %.
        e.betrag = preis;
        e.anzahl = anzahl;
        e.mwst = satz;
        const contacts::FaktErgebnis r = contacts::positionSpeichern(dm(), e);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return int(r.key);
    }

    // A customer as the contact form saves it, with the billing conditions of its invoice tab.
    int kundeAnlegen(const QString& ort, int zKond) {
        contacts::KontaktEingabe e;
        // KdNr is left empty so that saving draws the next customer number; the test expects
        // "00001" for the first. GueltBis is a null that still carries the date type. SuchName is
        // the place in capitals, which the payments later use as the name.
        e.felder = Record{{"SuchName", ort.toUpper()}, {"KdNr", ""}, {"Name1", "Gemeinde " + ort}, {"Name2", "Bauhof"},
                          {"PLZS", "21465"}, {"Ort", ort}, {"Strasse", "Marktplatz 1"},
                          {"GueltBis", QVariant(QMetaType(QMetaType::QDate))}, {"Status", ""}, {"Gruppe", "0"}};
        e.arten.allgAdr = true;
        contacts::SpeicherKontext k;
        k.modus = core::Modus::Neu;
        k.aufruf = contacts::kundenAufruf('I', 'A', 'M', "0");
        const contacts::SpeicherErgebnis r = contacts::speichereKontakt(dm(), e, k);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        contacts::Abrechnung a;
        // The billing conditions hang on the contact's key, so the contact has to be saved first.
        a.lfdNr001 = int(r.key);
        // Valid from a year ago, so the conditions already cover positions dated ten days back.
        a.GueltVon = heute.addYears(-1);
        a.ZKond = zKond;
        a.IBAN = "DE02120300000000202051";
        const core::WriteResult w = contacts::speichereAbrechnung(dm(), a);
        EXPECT_TRUE(w.ok()) << w.message.toStdString();
        return int(r.key);
    }
    QList<int> nummern(const core::GridQuery& q, const QString& feld) {
        QList<int> n;
        // Keeps the order of the query, so comparing the list checks the sorting as well as the
        // hits.
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) n << r.toInt(feld);
        return n;
    }
    QList<int> maengel() {
        // Only the period is chosen here; which finding counts as a defect is left to the query.
        // The findings of the walk are dated yesterday and so fall inside it.
        tasks::MaengelAuswahl a;
        a.von = heute.addDays(-7);
        a.bis = heute;
        return nummern(tasks::maengelAbfrage(dm(), tasks::monitorTabellen(dm(), {}), a), "LfdNr");
    }
    QList<int> aufgaben(int status) {
        // The window ends today, the day the task is dated. Status is the only thing callers vary,
        // to ask for open or for finished tasks.
        tasks::AufgabenAuswahl a{.von = heute.addDays(-7), .bis = heute, .heute = heute, .sortFeld = "LFDNRA"};
        a.status = status;
        return nummern(tasks::aufgabenAbfrage(dm(), a), "lfdnrA");
    }

    // The keys a new database gives to the first two contacts. The test asserts both when it
    // creates them, since file names, the picture folder and many queries build on 1 and 2.
    static constexpr int kKunde = 1, kZweiterKunde = 2;
    int kPlatz = 0, kSchaukel = 0, kRutsche = 0;   // running numbers the object form gives
    QString kAuftrag;   // drawn when the order is saved
    qint64 auftragNr = 0;
    // Taken once per fixture, so a run that passes midnight keeps one date in all the inputs and
    // expectations built from it.
    const QDate heute = QDate::currentDate();
    // Holds the picture, report, invoice and dunning folders of this run and is removed with the
    // fixture.
    QTemporaryDir daten;
    QStringList boxen;
};

// One long test, because each step needs the records of the steps before it. ASSERT guards what
// later steps build on and ends the walk; EXPECT checks a result and lets it go on. A failure
// early on is therefore best read before the ones behind it.
TEST_F(Strasse, FromTheFirstCustomerToTheClosedPeriod) {
    // ---- own company, chart of accounts, rates, folders
    dm().GlZugriff = 50;
    {
        core::FStamm firma(dm());
        // In a new database loading finds no company record and returns one marked neu; the same
        // structure is filled and handed back for saving.
        core::FirmenStamm f = firma.Laden();
        ASSERT_TRUE(f.neu);
        // Some of these values are looked for again in the invoice's PDF: the IBAN and the
        // register entry must appear in its text.
        for (auto [spalte, wert] : {std::pair{"Bezeichnung", "Spielplatz-Prüfdienst"}, {"FirmenAbk", "SPD"},
                                    {"Name1", "Spielplatz-Prüfdienst GmbH"}, {"Strasse", "Hafenstraße 4"}, {"PLZ", "20457"},
                                    {"Ort", "Hamburg"}, {"Bank1", "Hamburger Sparkasse"}, {"IBAN1", "DE12200505501234567890"},
                                    {"BIC1", "HASPDEHHXXX"}, {"StNr", "27/123/45678"}, {"USTId", "DE123456789"},
                                    {"Register", "Amtsgericht Hamburg HRB 4711"}})
            f.werte[spalte] = QString::fromUtf8(wert);
        const core::WriteResult r = firma.Speichern(f);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
    }
    // the chart of accounts as the accounts window saves it, then the standard accounts of the parameters
    {
        accounting::KontenVw kontenplan(dm());
        // Each entry is account number, kind and label. Kind 1 holds cash, bank, receivables and
        // input tax, 2 the payables and the VAT owed, 3 material and discounts, 4 the revenues.
        // The granted discounts, 8730 to 8736, are of kind 3 although their numbers stand among
        // the revenues.
        const QList<std::tuple<const char*, int, const char*>> konten{
            {"1000", 1, "Kasse"},           {"1200", 1, "Bank"},              {"1400", 1, "Forderungen"},
            {"1600", 2, "Verbindlichkeiten"}, {"1576", 1, "Vorsteuer 19"},   {"1571", 1, "Vorsteuer 7"},
            {"1575", 1, "Vorsteuer 16"},    {"1570", 1, "Vorsteuer 5"},      {"1776", 2, "Umsatzsteuer 19"},
            {"1771", 2, "Umsatzsteuer 7"},  {"1775", 2, "Umsatzsteuer 16"},  {"1773", 2, "Umsatzsteuer 5"},
            {"4000", 3, "Material"},        {"3730", 3, "Erh. Skonti frei"}, {"3731", 3, "Erh. Skonti 7"},
            {"3736", 3, "Erh. Skonti 19"},  {"3733", 3, "Erh. Skonti 16"},   {"3734", 3, "Erh. Skonti 5"},
            {"8730", 3, "Gew. Skonti frei"}, {"8731", 3, "Gew. Skonti 7"},   {"8736", 3, "Gew. Skonti 19"},
            {"8733", 3, "Gew. Skonti 16"},  {"8734", 3, "Gew. Skonti 5"},    {"8000", 4, "Erlöse"},
            {"8120", 4, "Erlöse frei"},     {"8300", 4, "Erlöse 7"},         {"8400", 4, "Erlöse 19"},
            {"8410", 4, "Erlöse 16"},       {"8310", 4, "Erlöse 5"},         {"8200", 4, "Erlösminderung 19"},
            {"8210", 4, "Erlösminderung 16"}};
        for (const auto& [konto, art, bez] : konten) {
            accounting::KontoEingabe e;
            e.konto = konto;
            e.bezeichnung = QString::fromUtf8(bez);
            e.ktoArt = art;
            // Marks the account as usable; the postings expected later run over these accounts.
            e.verwendbar = true;
            const core::WriteResult w = kontenplan.speichern(e);
            ASSERT_TRUE(w.ok()) << konto << ": " << w.message.toStdString();
        }
    }
    testkonten::speichereParameter(dm());
    // Passes the temporary directory on. Invoices and dunning letters are later looked for in the
    // Rechnungen folder below it.
    testrech::saetze(dm(), daten.path());
    dm().paths.sTableDirPic = daten.filePath("Pict_DB");
    dm().paths.sReportDir = daten.filePath("Berichte");
    // The report folder is created up front. The picture folder is not: the picture step makes the
    // customer's subfolder itself.
    QDir().mkpath(dm().paths.sReportDir);
    // Read only after the parameters were saved. The same set of standard accounts then serves
    // both payments and the VAT pre-return.
    const accounting::StandardKonten konten = accounting::BuchParameter(dm()).konten();

    // ---- the first administrator closes the service log-in
    ASSERT_TRUE(core::serviceBootstrapOpen(dm()));
    contacts::PersonalEingabe admin;
    admin.felder = Record{{"SuchName", "Chefin"}, {"Name1", "Meier"}, {"Name2", "Anna"}, {"Name4", "Prüferin"},
                          {"PersonalNr", "00000"}, {"Ort", "Hamburg"}};
    admin.zugriff = 8;
    admin.menuIndex = 2;
    // Password and repetition are given the same text, as the form asks for it twice.
    admin.kennwort = admin.wiederholung = QStringLiteral("sandkasten");
    dm().GlServiceLogin = true;   // on the first day the service log-in creates him
    const contacts::PersonalErgebnis p = contacts::speicherePersonal(dm(), admin, 0);
    // Switched off again before the result is asserted, so the service log-in covers this single
    // save and nothing after it.
    dm().GlServiceLogin = false;
    ASSERT_TRUE(p.ok()) << p.message.toStdString();
    EXPECT_TRUE(p.dienstAnmeldungGeschlossen);
    // Saving the first administrator is what closes the way in: open before the save, closed after
    // it.
    EXPECT_FALSE(core::serviceBootstrapOpen(dm()));
    // The administrator's number is used twice more: as the person carrying out the order, and as
    // the logged-in account for the dunning run.
    const int pruefer = int(p.key);

    // ---- customers with their billing conditions
    ASSERT_EQ(kundeAnlegen("Ahrensburg", 2), kKunde);
    ASSERT_EQ(kundeAnlegen("Bargteheide", 2), kZweiterKunde);
    EXPECT_EQ(conn().scalar("SELECT KdNr FROM VAKO001 WHERE LfdNr=?", {kKunde}).toString(), "00001");
    dm().GlKName1 = "Gemeinde Ahrensburg";
    dm().GlLfdNr001 = kKunde;   // the customer's card is the active one from here on

    // ---- the object class the objects are given, a playground with two objects, an order with its content,
    // findings with classes
    ASSERT_EQ(findings::KatalogSchreiber(dm()).neueKlasse(0, "Spielgeräte", false, QDateTime(heute, QTime(8, 0))).key, 1);
    kPlatz = objekt(0, "Spielplatz am Teich", "Kinderspielplatz");
    ASSERT_GT(kPlatz, 0);
    kSchaukel = objekt(kPlatz, "Schaukel Adler", "Schaukel");
    kRutsche = objekt(kPlatz, "Rutsche Biber", "Rutsche");
    // Three rows, because the playground carries its own number in Gruppe just like the swing and
    // the slide that belong to it.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO010 WHERE Gruppe=? AND LfdNr_VAKO001=? AND LoeDat IS NULL", {kPlatz, kKunde}), 3);
    // ---- inspection intervals: the main inspection once a year on the playground and each object
    core::insertRecord(conn(), "VAKO058", Record{{"LfdNr", 10}, {"Gruppe", 10}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"ArtNr", "S"},
                                                 {"Bezeichnung", "Auftragsarten"}, {"ArtLfdNr", 0}});
    core::insertRecord(conn(), "VAKO058", Record{{"LfdNr", 11}, {"Gruppe", 10}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"ArtNr", "SPP-HU"},
                                                 {"Bezeichnung", "Hauptuntersuchung"}, {"ArtLfdNr", 3}});
    {
        const QList<playgrounds::AuftragsArt> arten = playgrounds::auftragsArten(dm());
        // Two rows were inserted, but only the one with ArtNr SPP-HU comes back as an order kind;
        // the heading row S with ArtLfdNr 0 does not count.
        ASSERT_EQ(arten.size(), 1);
        // One interval for the playground, kind 1 without an object name, and one for each object,
        // kind 2. All three share the same platz, which is why the count below can go by Gruppe.
        for (auto [nr, art, name] : {std::tuple{kPlatz, 1, ""}, std::tuple{kSchaukel, 2, "Schaukel Adler"}, std::tuple{kRutsche, 2, "Rutsche Biber"}}) {
            playgrounds::ObjektBezug b;
            b.lfdNr = nr;
            b.platz = kPlatz;
            b.objektArt = art;
            b.objektName = name;
            b.platzName = "Spielplatz am Teich";
            playgrounds::PruefArtEingabe e;
            e.artCode = arten.first().artNr;
            e.artNummer = arten.first().nummer;
            e.titel = arten.first().titel;
            e.abstand = "12";
            e.einheit = "Monat";
            const core::WriteResult w = playgrounds::speicherePruefArt(dm(), b, core::Modus::Neu, 0, e);
            ASSERT_TRUE(w.ok()) << w.message.toStdString();
        }
        // The order kind is SPP-HU, but the interval rows are found under the short code HU.
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO017 WHERE PruefArtKZ='HU' AND Gruppe=? AND LoeDat IS NULL", {kPlatz}), 3);
        // a second main inspection interval on the swing is refused
        playgrounds::ObjektBezug schaukel;
        schaukel.lfdNr = kSchaukel;
        schaukel.platz = kPlatz;
        schaukel.objektArt = 2;
        playgrounds::PruefArtEingabe doppelt;
        doppelt.artCode = "SPP-HU";
        doppelt.artNummer = "3";
        EXPECT_TRUE(playgrounds::speicherePruefArt(dm(), schaukel, core::Modus::Neu, 0, doppelt).isRefused());
    }

    // ---- an order of the main inspection for the customer, with the playground and its objects as content
    {
        orders::Auftrag a;
        a.atrDatum = a.startDatum = heute.addDays(-3);
        // Start three days back, planned end four days ahead: the order still counts as overdue
        // further down, so the planned end does not hold that back.
        a.endDatumPlan = heute.addDays(4);
        a.status = "1 OFFEN";
        a.atrArt = "Hauptuntersuchung";
        a.atrKat = "SPP-HU";
        a.atrArtKz = "3";
        a.bezeichnung = "Jahreshauptuntersuchung Spielplatz am Teich";
        a.ausfuehrender = QString::number(pruefer);
        a.ausfName = "Meier, Anna";
        a.lfdnrAnag = kKunde;
        // Saving also writes the drawn numbers back into a: lfdNr, atrNr and atrJahr are read from
        // it afterwards, and the printed order number comes in the result.
        const orders::Speichern g = orders::speichern(dm(), a, heute);
        ASSERT_TRUE(g.ok()) << g.message.toStdString();
        kAuftrag = g.atrNrS;
        auftragNr = a.lfdNr;
        // The expected prefix is the year of heute, the day passed to the save. In the first days
        // of January the order date itself still lies in the year before.
        EXPECT_TRUE(kAuftrag.startsWith(QString::number(heute.year()))) << kAuftrag.toStdString();

        orders::AtrInhalt inhalt(dm(), orders::InhaltKontext{kAuftrag, a.lfdNr, a.atrNr, a.atrJahr, kKunde, pruefer, {}});
        // The order is loaded before its source tree is read; the tree then offers the active
        // customer's playgrounds, here just one.
        ASSERT_TRUE(inhalt.ladeAuftrag());
        const orders::InhaltBaum quelle = inhalt.SQL_SPP_Quelle();
        ASSERT_EQ(quelle.plaetze.size(), 1);
        ASSERT_TRUE(inhalt.Quelle2Auftrag(quelle.plaetze.first()).ok());
        // Only the playground's node was copied, yet the order holds three entries: its two
        // objects come along with it.
        EXPECT_EQ(orders::SQL_Atr_Inhalt(dm(), kAuftrag), 3);
        // begun three days ago and not done: the main menu counts it overdue
        EXPECT_EQ(core::SQL_Atr_UebTermin(dm(), 0, heute), 1);
    }
    // ---- findings of the inspection with their classes; object and playground take the highest
    dm().GlAtrNrS = kAuftrag;
    // In a new database the findings get 1, 2 and 3. The numbers are asserted because the steps
    // after this address the worn chain simply as finding 2.
    ASSERT_EQ(befund(kPlatz, "", "2", "Platz gepflegt"), 1);
    ASSERT_EQ(befund(kSchaukel, "Schaukel Adler", "4", "Kette verschlissen"), 2);
    ASSERT_EQ(befund(kRutsche, "Rutsche Biber", "5", "Rutsche scharfkantig"), 3);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020 WHERE AtrNrS=?", {kAuftrag}), 3);
    EXPECT_EQ(anzahl("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {kSchaukel}), 4);
    EXPECT_EQ(anzahl("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {kRutsche}), 5);
    // The playground's own finding is class 2, but the slide's 5 is the highest among 2, 4 and 5
    // and is carried up to it.
    EXPECT_EQ(anzahl("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {kPlatz}), 5);

    // ---- a picture of the worn chain, filed under the finding's next picture name
    {
        // the subfolder of the customer of the finding's object, where the report looks for it
        const QString ordner = platform::mapPath(findings::befundBildOrdner(dm(), findings::befundKunde(dm(), 2), 2).bilder);
        // M1 stands for customer 1, found by way of the finding's object and not from the active
        // customer.
        EXPECT_TRUE(ordner.endsWith("M1")) << ordner.toStdString();
        ASSERT_TRUE(QDir().mkpath(ordner));
        const QString name = findings::naechsterBildName(ordner, 2);
        // While the folder holds no picture of finding 2, the name has no counter. Once B020_2.jpg
        // has been saved the same call gives B020_2_01.jpg, so the name must be asked for afresh
        // before each picture.
        EXPECT_EQ(name, "B020_2.jpg");
        QImage bild(320, 240, QImage::Format_RGB32);
        bild.fill(QColor(200, 120, 40));
        ASSERT_TRUE(bild.save(QDir(ordner).filePath(name), "JPG"));
        // Only the bare file name goes into the finding; the folder is worked out again from the
        // customer when needed.
        ASSERT_TRUE(findings::setzeBildNummer(dm(), 2, name).ok());
        EXPECT_EQ(conn().scalar("SELECT BildNummer FROM VAKO020 WHERE LfdNr=?", {2}).toString(), name);
        EXPECT_EQ(findings::naechsterBildName(ordner, 2), "B020_2_01.jpg");
    }

    // ---- a task for the worn chain; the board counts the defects and the open task
    dm().GlNameEbene0 = "Spielplatz am Teich";
    dm().GlNameEbene1 = "Schaukel Adler";
    tasks::AufgabeEingabe ae;
    ae.objekt = kSchaukel;
    ae.platz = kPlatz;
    // Ties the task to the worn chain. Closing the task later reaches the finding by this link.
    ae.befund = 2;
    ae.kurztext = "Kette tauschen";
    ae.aufgabe = "Kette der Schaukel ersetzen";
    ae.name = "Gartenbau Kunz";
    ae.gewerk = "Schlosser";
    ae.datum = heute;
    ae.termin = heute.addDays(28);
    // Resubmission is due in 7 days, the deadline in 28. The check below asks as of day 10,
    // between the two, so the one hit can only come from the resubmission date.
    ae.vorlage = heute.addDays(7);
    ae.prioritaet = 3;
    const core::WriteResult aw = tasks::aufgabeEinfuegen(dm(), ae);
    ASSERT_TRUE(aw.ok()) << aw.message.toStdString();
    const int aufgabe = int(aw.key);
    EXPECT_EQ(tasks::SQL_Aufgaben2Befund(dm(), 2, kSchaukel), 1);
    // The list order is compared too: the slide's finding 3 has to stand before the swing's
    // finding 2.
    EXPECT_EQ(maengel(), (QList<int>{3, 2})) << "classes 4 and 5 are defects, class 2 is not";
    EXPECT_EQ(aufgaben(tasks::StatusOffen), QList<int>{aufgabe});
    EXPECT_TRUE(aufgaben(tasks::StatusErledigt).isEmpty());
    EXPECT_EQ(core::SQL_Aufgaben_UebTermin(dm(), 0, heute.addDays(10)), 1) << "resubmission passed, not done";

    // ---- the task is done: the finding, the task and the object take the class after the measure
    {
        findings::ErlKontext k;
        k.objektArt = 2;
        k.objekt = kSchaukel;
        // The playground has to be known as well, since its class is worked out anew from what
        // remains on it.
        k.platz = kPlatz;
        k.befund = 2;
        k.aufgabe = aufgabe;
        k.objName = "Schaukel Adler";
        k.atrNrS = kAuftrag;
        k.prfDat = heute.addDays(-1);
        findings::ErlEingabe e;
        e.meldDat = e.erlDat = heute;
        e.meldName = "Meier";
        e.erlName = "Gartenbau Kunz";
        e.bemerkung = "Kette neu eingesetzt";
        // The class after the measure. It replaces the 4 of the worn chain on the finding and on
        // the swing.
        e.klasse = 1;
        e.zeitVon = "08:00";
        e.zeitBis = "09:30";
        // The net time is left as the untouched input mask, with no digits typed, while start and
        // end are filled in.
        e.zeitNetto = "__:__";
        const findings::ErlErgebnis r = findings::Speichern_Meldung(dm(), k, e, 0, QDateTime(heute, QTime(9, 45)));
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(anzahl("SELECT Letzt_FK FROM VAKO020 WHERE LfdNr=?", {2}), 1);
        EXPECT_EQ(anzahl("SELECT Ergebnis FROM VAKO040 WHERE LfdNr=?", {aufgabe}), 1);
        EXPECT_EQ(anzahl("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {kSchaukel}), 1);
        // With the swing down to 1 the playground does not follow it: the slide's open class 5 is
        // still the highest.
        EXPECT_EQ(anzahl("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {kPlatz}), 5) << "the slide's class 5 is the playground's";
    }
    // Finding 2 leaves the defect list although its row still exists, because its class fell from
    // 4 to 1.
    EXPECT_EQ(maengel(), QList<int>{3});
    EXPECT_TRUE(aufgaben(tasks::StatusOffen).isEmpty());
    EXPECT_EQ(aufgaben(tasks::StatusErledigt), QList<int>{aufgabe});
    // Asked for the same day 10 as before. The resubmission date has still passed, but the task is
    // done and so no longer counts.
    EXPECT_EQ(core::SQL_Aufgaben_UebTermin(dm(), 0, heute.addDays(10)), 0);

    // ---- the report request prints the order's inspection reports: filed, registered, order done
    {
        reports::AnfAuswahl a;
        a.art = 'E';
        a.auftrag = kAuftrag;
        // The selection gives one row per playground of the order, and the run prints one report
        // for each row, hence one step in the result.
        const db::Rows liste = reports::zeilen(conn(), reports::auftragsPlaetze(reports::anfKontext(dm()), a));
        ASSERT_EQ(liste.size(), 1);
        reports::LaufVorgaben v;
        v.art = 'E';
        v.auftrag = kAuftrag;
        reports::BerichtsLauf lauf(dm(), v);
        const QDateTime jetzt(heute, QTime(10, 15));
        // The run's clock is replaced by a fixed time today, so the report date written into the
        // findings can be compared with heute.
        lauf.jetzt = [jetzt] { return jetzt; };
        const QList<reports::LaufSchritt> schritte = lauf.alle(liste, [](int, int, const QString&) { return true; });
        ASSERT_EQ(schritte.size(), 1);
        const reports::LaufSchritt& s = schritte.first();
        ASSERT_TRUE(s.fehler.isEmpty()) << s.fehler.toStdString();
        EXPECT_TRUE(s.gebucht);
        ASSERT_TRUE(QFileInfo::exists(s.pdf)) << s.pdf.toStdString();
        // Runs of spaces and line breaks become single spaces, so a phrase that wraps in the
        // layout is still found.
        const QString text = pdfprobe::text(s.pdf).simplified();
        // "Anna Meier" is built from the personnel record, first name before surname; the order
        // itself carries the name as "Meier, Anna".
        for (const QString& t : {QString("Spielplatz am Teich"), QString("Kette verschlissen"), QString("Rutsche scharfkantig"),
                                 QString("Anna Meier"), heute.addDays(-1).toString("dd.MM.yyyy"), QString("Gemeinde Ahrensburg")})
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        QProcess bilder;
        bilder.start("pdfimages", {"-list", s.pdf});
        bilder.waitForFinished(30000);
        // The listing of pdfimages starts with two heading lines, so three filled lines mean at
        // least one picture. The tool has to be installed: without it the output is empty and this
        // check fails.
        EXPECT_GE(QString::fromUtf8(bilder.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size(), 3)
            << "the finding's picture is printed";
        // The register row has to match in three ways: file name without folder, playground and
        // order.
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO052 WHERE TreeTitle=? AND LfdNr_VAKO010=? AND AtrNrS=?",
                         {QFileInfo(s.pdf).fileName(), kPlatz, kAuftrag}),
                  1);
        // one file, one register row: nothing filed twice, nothing without its row
        EXPECT_EQ(QFileInfo(s.pdf).dir().entryList({"*.pdf"}, QDir::Files).size(), 1);
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO052"), 1);
        // Printing alone moves the order from "1 OFFEN" to "3 FERTIG"; no other step of the walk
        // changes its status.
        EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO061 WHERE LfdNr=?", {auftragNr}).toString(), "3 FERTIG");
        EXPECT_EQ(db::dateOf(conn().scalar("SELECT Bericht FROM VAKO020 WHERE LfdNr=1")), heute);
        EXPECT_EQ(anzahl("SELECT AtrStatus FROM VAKO051 WHERE AtrNrS=? AND LfdNr_VAKO010=?", {kAuftrag, kPlatz}), 3);
        EXPECT_EQ(core::SQL_Atr_UebTermin(dm(), 0, heute), 0) << "a done order is no longer overdue";
    }

    // ---- billing positions on the record card
    // the articles, the maintenance one at the reduced rate
    for (auto [nr, kz] : {std::pair{"JHU", "1"}, {"WART", "2"}}) {
        // The article's price of 10.00 is not what gets billed: the positions bring prices of
        // their own, 100,00 and 50,00, and the invoice totals follow those.
        const core::WriteResult w = accounting::speichereArtikel(
            dm(), Record{{"ArtNr", nr}, {"Text", QString("Jahreshauptuntersuchung ") + nr}, {"LangText", "Lang"}, {"VK", "10.00"}, {"USTKz", kz}}, 0);
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
    }
    fakturieren(kKunde, "JHU", "100,00", "2", "19,00");
    fakturieren(kKunde, "WART", "50,00", "1", "7,00");
    fakturieren(kZweiterKunde, "JHU", "100,00", "1", "19,00");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE Status=' ' OR Status IS NULL"), 3);
    // the first customer's card lists its two open positions
    contacts::FaktFilter karte;
    // Selects by customer only, not by status, so the same filter can show the positions before
    // and after the invoice run.
    karte.lfdNr001 = kKunde;
    const std::optional<db::Rows> offen = contacts::faktListe(dm(), karte);
    ASSERT_TRUE(offen);
    ASSERT_EQ(offen->size(), 2);
    for (const db::Row& r : *offen) EXPECT_TRUE(r.str("Status").trimmed().isEmpty());

    // ---- the invoice run: one booked invoice per customer, its postings balanced, its archive file
    const int jahr = heute.year();
    {
        accounting::Rechnungslauf lauf(dm());
        const QList<accounting::KundenErgebnis> erg = lauf.laufen({kKunde, kZweiterKunde});
        ASSERT_EQ(erg.size(), 2);
        for (const accounting::KundenErgebnis& e : erg) ASSERT_TRUE(e.status.ok() && e.gebucht) << e.status.message.toStdString();
        // 2 x 100.00 at 19 % is 238.00 and 1 x 50.00 at 7 % is 53.50, together 291.50. The second
        // customer's single 100.00 at 19 % gives 119.00.
        EXPECT_EQ(betrag("SELECT ReBetrag FROM VAKO062 WHERE LfdNr_VAKO001=?", {kKunde}), "291.50");
        EXPECT_EQ(betrag("SELECT ReBetrag FROM VAKO062 WHERE LfdNr_VAKO001=?", {kZweiterKunde}), "119.00");
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 2);
        // ReferenzNr joins an invoice to its journal rows. Debit and credit carry opposite signs,
        // so each invoice's rows must add up to zero.
        for (const db::Row& r : conn().select("SELECT ReferenzNr FROM VAKO062"))
            EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=?", {r.value("ReferenzNr")}), "0.00");
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060 WHERE Status='L'"), 3);
        // on the card the positions now carry their invoice and can no longer be changed
        const std::optional<db::Rows> berechnet = contacts::faktListe(dm(), karte);
        ASSERT_TRUE(berechnet);
        ASSERT_EQ(berechnet->size(), 2);
        for (const db::Row& r : *berechnet) {
            EXPECT_EQ(r.str("Status").trimmed(), "L");
            // Status L is also what locks a position: it is reported as billed from here on.
            EXPECT_TRUE(contacts::positionBerechnet(dm(), r.toInt("LfdNr")));
        }
        const QString archiv = daten.path() + "/Rechnungen/ReAus/" + QString::number(jahr);
        // Hidden files are listed too, so anything left behind next to the two invoices would
        // break the comparison. Sorting by name puts the first customer's file first.
        const QStringList dateien = QDir(archiv).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        ASSERT_EQ(dateien, (QStringList{"R" + QString::number(jahr) + "1_000001.pdf", "R" + QString::number(jahr) + "2_000002.pdf"}));
        const QString text = testrech::pdfText(archiv + "/" + dateien.first());
        for (const char* soll : {"R E C H N U N G", "Gemeinde Ahrensburg", "291,50", "19,00% MWSt", "Jahreshauptuntersuchung",
                                 "IBAN: DE12200505501234567890", "Amtsgericht Hamburg HRB 4711"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(soll))) << soll << "\n" << text.toStdString();
    }

    // ---- a payment with discount settles the first invoice
    const qint64 re1 = conn().scalar("SELECT LfdNr FROM VAKO062 WHERE LfdNr_VAKO001=?", {kKunde}).toLongLong();
    // Two different numbers: re1 is the invoice's own key, which a payment names, and ref1 is the
    // reference under which its journal rows are found.
    const qint64 ref1 = conn().scalar("SELECT ReferenzNr FROM VAKO062 WHERE LfdNr=?", {re1}).toLongLong();
    {
        accounting::Zahlungseingang z;
        z.rechnung = re1;
        z.konto = "1200";
        z.datum = heute;
        z.betrag = geld("280.00");
        z.zustand = accounting::ReZustand::Offen;
        // Lets the payment close the invoice although 280.00 is less than 291.50; the missing
        // 11.50 is booked off as discount.
        z.skonto = true;
        z.kdNr = "00001";
        z.name = "AHRENSBURG";
        const accounting::ZahlungGebucht g = accounting::zahlungBuchen(dm(), z, konten);
        ASSERT_TRUE(g.ok()) << g.message.toStdString();
        EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=?", {ref1}), "0.00");
        const db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re1});
        // Settled, yet the received sum stays at the 280.00 actually paid; the discount is not
        // counted as money received.
        EXPECT_EQ(r.str("ErlKz"), "J");
        EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), "280.00");
        // the rest of 11.50 booked off as discount, split by the invoice's rates with their VAT
        QStringList zeilen;
        for (const db::Row& x : conn().select("SELECT VKonto, GKonto, Betrag FROM VAKO065 WHERE ReferenzNr=? ORDER BY JournalNr, SLfdNr", {ref1}))
            zeilen << x.str("VKonto").trimmed() + ">" + x.str("GKonto").trimmed() + " " + Decimal::fromDb(x.value("Betrag"), 2).toString();
        // The first five rows are the invoice itself: the receivable, two revenues and two VAT
        // rows. After them, 11.50 is split by 238.00 to 53.50 into 9.39 and 2.11. At 19 %, 9.39 /
        // 1.19 is 7.89 with 1.50 VAT; at 7 %, 2.11 / 1.07 is 1.97 with 0.14 VAT. The four parts
        // add up to 11.50 again.
        EXPECT_EQ(zeilen.mid(5), (QStringList{"1400>1200 280.00", "1200>1400 -280.00", "1400>8736 11.50", "8736>1400 -7.89",
                                              "1776>1400 -1.50", "8731>1400 -1.97", "1771>1400 -0.14"}))
            << zeilen.join(" | ").toStdString();
    }

    // ---- the dunning run, two months on, reminds the second customer only; it books for an account that counts,
    // the administrator's, not the service session she closed
    const QDate mahnTag = heute.addDays(60);
    dm().GlLfdNr005 = pruefer;
    {
        accounting::BuchParameter par(dm());
        // The texts of the first dunning level have to be stored before the run uses them. The fee
        // of 0 matters further down: the month's totals leave no room for a fee row in the
        // journal.
        ASSERT_TRUE(par.speichern(accounting::par::mahnPar(1), {{"MaBez", "Zahlungserinnerung"}, {"MaText", "Sicher übersehen."},
                                                               {"MaFuss", "Bitte zahlen Sie bis <D>."}, {"MaFrist", "10"},
                                                               {"MaGebuehr", "0"}, {"MaZins", ""}})
                        .ok());
        accounting::Mahnlauf lauf(dm());
        QList<int> kunden;
        // The selection may give several rows for one customer, so each number is collected once.
        // The first customer is missing because the discount payment settled that invoice.
        for (const db::Row& r : lauf.auswahl({}, {}, false, mahnTag))
            if (!kunden.contains(r.toInt("LfdNr_VAKO001"))) kunden << r.toInt("LfdNr_VAKO001");
        ASSERT_EQ(kunden, QList<int>{kZweiterKunde});
        accounting::MahnBrief b;
        // Loading fills the letter b, and booking then works from exactly that letter, so the two
        // calls belong in this order.
        ASSERT_TRUE(accounting::ladeMahnung(dm(), kZweiterKunde, mahnTag, false, b).ok());
        ASSERT_TRUE(lauf.buchen(b).ok());
        EXPECT_EQ(conn().scalar("SELECT MahnKz FROM VAKO062 WHERE LfdNr_VAKO001=?", {kZweiterKunde}).toString().trimmed(), "1");
        // The name is made of the customer's number and the dunning day, not today's date.
        const QString datei = daten.path() + "/Rechnungen/MAHN/MA_2_" + mahnTag.toString("yyyyMMdd") + ".pdf";
        ASSERT_TRUE(QFile::exists(datei)) << datei.toStdString();
        const QString text = testrech::pdfText(datei);
        EXPECT_TRUE(text.contains("Zahlungserinnerung")) << text.toStdString();
        EXPECT_TRUE(text.contains("119,00")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::number(jahr) + "2"));
    }

    // ---- the totals list and the VAT pre-return of the month
    const accounting::ListenBereich monat{QDate(heute.year(), heute.month(), 1), QDate(heute.year(), heute.month(), heute.daysInMonth()), {}, {}};
    // The journal's table name is asked for once and put into the SQL texts that follow, so lists
    // and counts look at the same table.
    const QString journal = accounting::Journal(dm()).tabelle();
    const accounting::SummenListe summen = accounting::summenSalden(dm(), journal, monat);
    // Debit and credit are kept with opposite signs, so the balance is tested by adding them, not
    // by comparing them.
    EXPECT_EQ(summen.soll + summen.haben, Decimal(0, 2)) << "the month balances";
    // Works on the totals already summed and picks them out by the standard accounts, without
    // reading the journal again.
    const accounting::UStVoranmeldung ust = accounting::ustVoranmeldung(summen, konten);
    // 19 %: (300.00 - 7.89 discount) x 19 % = 55.50; 7 %: (50.00 - 1.97) x 7 % = 3.36; as on the VAT accounts
    EXPECT_EQ(ust.satz(19).umsatz, geld("300.00"));
    EXPECT_EQ(ust.satz(19).skonti, geld("7.89"));
    EXPECT_EQ(ust.satz(19).steuer, geld("55.50"));
    EXPECT_EQ(ust.satz(7).umsatz, geld("50.00"));
    EXPECT_EQ(ust.satz(7).skonti, geld("1.97"));
    EXPECT_EQ(ust.satz(7).steuer, geld("3.36"));
    // The same tax taken straight from the journal: account 1776 has 38.00 + 19.00 - 1.50 = 55.50,
    // account 1771 has 3.50 - 0.14 = 3.36, together 58.86.
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM " + journal + " WHERE VKonto IN (?,?)", {QStringLiteral("1776"), QStringLiteral("1771")}), "58.86");
    EXPECT_EQ(ust.anmeldebetrag(), geld("58.86"));
    {
        const accounting::ListenKopf kopf{"Spielplatz-Prüfdienst", "Summen und Salden - Liste", "Sortierung: Konto", "", monat.von, monat.bis,
                                          QDateTime(heute, QTime(16, 0))};
        const QString pdf = daten.filePath("summen.pdf");
        QString fehler;
        ASSERT_TRUE(report::writePdf(accounting::layoutSummenListe(summen, kopf, &ust), pdf, &fehler)) << fehler.toStdString();
        const QString t = pdfprobe::text(pdf);
        // The texts have to follow one another in this order. Account 1400 shows 291.50 + 119.00 =
        // 410.50 against 280.00 + 11.50 = 291.50. The debit total of 702.00 is 410.50 receivable,
        // 280.00 bank and 11.50 discount with its VAT; the credit side is 291.50, 350.00 revenue
        // and 60.50 VAT.
        EXPECT_GE(pdfprobe::findInOrder(t, {"Summen und Salden - Liste", "1400", "410,50", "291,50", "8400", "300,00", "702,00", "Perioden-Saldo:",
                                            "Umsatzsteuer-Voranmeldung", "Umsätze 19 % MWSt:", "300,00", "MWSt 19 %:", "55,50",
                                            "Anmeldebetrag:", "58,86"}),
                  0)
            << t.toStdString();
    }

    // ---- the booking lists: the control list shows every row of the month and balances
    {
        accounting::JournalAuswahl a;
        a.von = monat.von;
        a.bis = monat.bis;
        const accounting::JournalListe k = accounting::journalListe(dm(), journal, "VAKO062", accounting::JournalArt::Kontroll, a);
        // Compared with the whole table, not just the month, so this also shows that nothing in
        // the walk was booked outside it.
        EXPECT_EQ(k.zeilen.size(), anzahl("SELECT COUNT(*) FROM " + journal));
        EXPECT_TRUE((k.soll + k.haben).isZero());
        // An empty list would balance as well, so the zero above only means something together
        // with this check.
        EXPECT_FALSE(k.zeilen.isEmpty());
    }

    // ---- the period closing: every row of the month stamped, nothing more booked into it
    {
        accounting::Journal j(dm());
        // The upper bound is the first day of the next month, left out, so rows of the last day
        // count even if BDat carries a time.
        const int imMonat = anzahl("SELECT COUNT(*) FROM " + journal + " WHERE BDat>=? AND BDat<?", {monat.von, monat.bis.addDays(1)});
        EXPECT_GT(imMonat, 0);
        const core::WriteResult r = j.periodeAbschliessen(monat.von, monat.bis);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        // Counted over the whole table: equal numbers mean that every row of the month was stamped
        // and none outside it.
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM " + journal + " WHERE Periodenabschl IS NOT NULL"), imMonat);
        // Cancelling the first invoice is refused too, since its rows now lie in a closed period.
        EXPECT_EQ(j.stornieren(ref1, heute).message, accounting::kPeriodeAbgeschlossen);
        // Neither closing nor the refused cancellation may move the totals; they are read again
        // and compared with those from before.
        EXPECT_EQ(accounting::summenSalden(dm(), journal, monat).soll, summen.soll);
        // a payment dated in the closed month is refused and writes nothing
        const int zeilen = anzahl("SELECT COUNT(*) FROM " + journal);
        accounting::Zahlungseingang z;
        // The second customer's invoice was reminded but never paid, so it is the one still open
        // for this attempt.
        z.rechnung = conn().scalar("SELECT LfdNr FROM VAKO062 WHERE LfdNr_VAKO001=?", {kZweiterKunde}).toLongLong();
        z.konto = "1200";
        z.datum = heute;
        z.betrag = geld("119.00");
        z.zustand = accounting::ReZustand::Offen;
        z.kdNr = "00002";
        z.name = "BARGTEHEIDE";
        // Apart from the closed month this is a payment in full, 119.00 on an open invoice, so the
        // refusal has no other cause in the input.
        const accounting::ZahlungGebucht abgelehnt = accounting::zahlungBuchen(dm(), z, konten);
        EXPECT_FALSE(abgelehnt.ok());
        // Compared by its beginning only, as the payment may add details after the fixed text.
        EXPECT_TRUE(abgelehnt.message.startsWith(accounting::kPeriodeAbgeschlossen)) << abgelehnt.message.toStdString();
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM " + journal), zeilen);
        // The invoice must be as untouched as the journal: nothing received and no mark as
        // settled.
        EXPECT_EQ(betrag("SELECT GesEingang FROM VAKO062 WHERE LfdNr=?", {z.rechnung}), "0.00");
        EXPECT_TRUE(conn().scalar("SELECT ErlKz FROM VAKO062 WHERE LfdNr=?", {z.rechnung}).toString().trimmed().isEmpty()) << "still open";
    }
    // Covers the whole walk: even the refusals have to come back as results and not as message
    // boxes, which the responder would have answered unseen.
    EXPECT_TRUE(boxen.isEmpty()) << boxen.join("|").toStdString();
}

} // namespace
