// Who may do what to whom, through every door the windows use: the staff window's save, a new user's rights,
// the client access list, the rights editor, a password, the main menus' commands. Each case is an act by a
// caller who does not hold what it hands out, beside the same act by one who does.
#include "contacts/Vako_Personal.h"
#include "contacts/Vako_PersonalWeb.h"

#include "core/Befugnis.h"
#include "core/Funktions_Zugriff.h"
#include "core/LQ_Men.h"
#include "core/LoginDb.h"
#include "core/MenuDb.h"
#include "core/SPP_Men.h"
#include "core/SchreibPruefung.h"
#include "core/Haltepunkt.h"
#include "core/Vako_Tables.h"
#include "core/WindowRegistry.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "support/Kunde.h"
#include "support/WebTabellen.h"
#include "support/ZweiterArbeitsplatz.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace contacts;
using core::Rechte;
using core::Record;

namespace {

struct Host : testsupport::RecordingHost<core::MenuHost> {
    core::MenuKind menuKind() const override { return core::MenuKind::Playground; }
};
using LqHost = testsupport::RecordingHost<core::LqMenuHost>;

// The users of every case (tenant 1); DienstOffen is the service log-in with the built-in password, whose
// session ends once an administrator with rights is saved (Dienst: with the configured password).
enum Wer { Dienst = 0, Chefin = 1, Leiter = 2, Kollegin = 3, Praktikant = 4, Weit = 5, Gast = 6, Leiter2 = 7, Chef2 = 8, DienstOffen = 99 };

// Public: the cases reach the doors and the reading helpers through the fixture.
class Befugnis : public testsupport::LoginDb {
public:
    void SetUp() override {
        LoginDb::SetUp();
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            opened_ << c;
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
        web_ = testsupport::webTabellen(conn(), uniqueName(QStringLiteral("UserDB")), uniqueName(QStringLiteral("VAKO_Users")));
        testsupport::zeilenDa(conn(), "VAKO001", {5, 7});   // the clients the access lists name
    }
    QString users() { return db::Resolver(conn()).inDatabase(web_.benutzer, "Users"); }
    core::TDataModule01& modul() { return dm_; }
    // The service log-in with the configured password (Dienst), opened through the log-in while no administrator
    // exists and the closing is not recorded; then the users of every case.
    void dienstVorDemSchluss() {
        for (const char* t : {"VAKO027", "VAKO028", "VAKO057", "VAKO005"}) conn().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        ini("Anwendung", "ServiceKennwort", dienstDigest());
        ASSERT_TRUE(login("qor", kDienstKennwort).accepted()) << msgs_.texts().join("|").toStdString();
        grundstand();
    }
    static constexpr const char* kDienstKennwort = "Wartung-2025";
    static const QString& dienstDigest() {
        static const QString d = core::Kennwort_Digest(QLatin1String(kDienstKennwort));
        return d;
    }
    // the closing of the service log-in, as the first administrator's save records it
    void schliessen() {
        db::Transaction tx(conn());
        core::dienstAnmeldungSchliessen(dm_);
        tx.commit();
    }
    db::Connection& verbindung() { return conn(); }
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        LoginDb::TearDown();
    }

    // One digest for every user: a digest takes its time on purpose.
    static const QString& altesKennwort() {
        static const QString d = core::Kennwort_Digest("alt");
        return d;
    }
    void benutzer(int nr, const char* name, int zugriff) {
        core::insertRecord(conn(), "VAKO005",
                           Record{{"Mandant", 1}, {"LfdNr", nr}, {"SuchName", name}, {"TreeTitle", name}, {"Name1", name}, {"Name2", "Eva"},
                                  {"Name4", "Büro"}, {"PersonalNr", QStringLiteral("%1").arg(nr, 3, 10, QLatin1Char('0'))},
                                  {"Kennwort", altesKennwort()}, {"Zugriff", zugriff}, {"Status", "A"},
                                  {"Menu", "1000000000000000000000000"}});
    }
    void recht(int nr, const QString& funktion, Rechte r) {
        core::insertRecord(conn(), "VAKO028", Record{{"Mandant", 1}, {"LfdNr", ++rechtNr_}, {"LfdNr_VAKO005", nr}, {"Funktion", funktion},
                                                     {"Vollzugriff", r.voll}, {"Lesen", r.lesen}, {"Aendern", r.aendern},
                                                     {"Schreiben", r.schreiben}});
    }
    void mandant(int nr, int kunde) {
        conn().execute("INSERT INTO VAKO027 (Mandant, LfdNr_VAKO005, LfdNr_VAKO001) VALUES (?,?,?)", {1, nr, kunde});
    }
    // Administrators hold every right (Chefin lacks two: what opening her rights would write), the two
    // staff managers a few, Leiter2 also Buchhaltung and Daten-Import; Leiter and the users he manages see client 5.
    void grundstand() {
        db::Transaction tx(conn());
        for (const char* t : {"VAKO027", "VAKO028", "VAKO005"}) conn().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        rechtNr_ = 0;
        const std::tuple<int, const char*, int> leute[] = {{Chefin, "Chefin", 8}, {Leiter, "Leiter", 2},    {Kollegin, "Kollegin", 2},
                                                           {Praktikant, "Praktikant", 1}, {Weit, "Weit", 1}, {Gast, "Gast", 0},
                                                           {Leiter2, "Leiter2", 2}, {Chef2, "Chef2", 8}};
        for (const auto& [nr, name, stufe] : leute) benutzer(nr, name, stufe);
        for (const QString& f : core::funktionsListe()) {
            recht(Chef2, f, {1, 1, 1, 1});
            if (f == QLatin1String("Karteikarte")) recht(Chefin, f, {});
            else if (f != QLatin1String("Objekt-Export")) recht(Chefin, f, {1, 1, 1, 1});
        }
        const Rechte lesen{0, 1, 0, 0};
        for (int nr : {Leiter, Leiter2}) {
            recht(nr, "Personal-Verwaltung", {1, 1, 1, 1});
            recht(nr, "Karteikarte", lesen);
        }
        recht(Leiter2, "Buchhaltung", lesen);
        recht(Leiter2, "Daten-Import", lesen);
        recht(Kollegin, "Buchhaltung", lesen);
        for (int nr : {Kollegin, Praktikant, Weit, Gast}) recht(nr, "Karteikarte", lesen);
        recht(Praktikant, "Buchhaltung", {});
        for (int nr : {Leiter, Kollegin, Praktikant}) mandant(nr, 5);
        // web trades: the administrators every one, the staff managers and those below them trade 12, Weit none
        conn().execute("DELETE FROM " + users());
        for (const auto& [nr, name, stufe] : leute) {
            const QVariant gewerke = nr == Chefin || nr == Chef2 ? QVariant("ALLE") : nr == Weit ? QVariant(QMetaType(QMetaType::QString)) : QVariant("12");
            conn().execute("INSERT INTO " + users() + " (Id, UserName, Gewerke, Vako_Id, Mandant) VALUES (?,?,?,?,?)",
                           {nr + 100, QString::fromLatin1(name), gewerke, nr, 1});
        }
        tx.commit();
    }
    void als(int wer, int stufeBeiAnmeldung) {
        dm_.GlServiceLogin = wer == Dienst || wer == DienstOffen;
        core::dienstSitzungMerken(dm_, wer == DienstOffen);
        if (wer == DienstOffen) wer = Dienst;
        dm_.GlLfdNr005 = wer;
        dm_.GlBenutzer = wer == Dienst ? QStringLiteral("qor") : QStringLiteral("U%1").arg(wer);
        dm_.GlNKz = QString::number(wer);
        dm_.GlZugriff = stufeBeiAnmeldung;   // what the session was told at its log-in
    }

    // ---- the doors, as the windows go through them ----

    // The staff window: the user opened (SELECT *), changed by `aendern`, saved.
    bool speichern(int ziel, const std::function<void(PersonalEingabe&)>& aendern) { return speichern(dm_, ziel, aendern); }
    static bool speichern(core::TDataModule01& dm, int ziel, const std::function<void(PersonalEingabe&)>& aendern) {
        const db::Row row = *dm.db().first("SELECT * FROM VAKO005 WHERE LfdNr=?", {ziel});
        PersonalEingabe e;
        for (const char* f : {"SuchName", "Name1", "Name2", "Name4", "PersonalNr", "Telefon", "TaetigAb", "TaetigBis"})
            e.felder.set(QLatin1String(f), row.value(QLatin1String(f)));
        e.zugriff = row.toInt("Zugriff");
        e.status = row.str("Status");
        e.menuIndex = menuProfilAus(row.str("Menu"), -1);
        e.kennwort = e.wiederholung = kKennwortPlatzhalter;
        aendern(e);
        return speicherePersonal(dm, e, ziel, gelesenerBenutzer(row)).ok();
    }
    // A new user (level 2 unless said); his running number in `neuNr_`.
    bool anlegen(int stufe = 2, const QString& name = QStringLiteral("Neu")) {
        PersonalEingabe e;
        e.felder = Record{{"SuchName", name}, {"Name1", "Neu"}, {"Name2", "Eva"}, {"Name4", "Büro"}, {"PersonalNr", "00000"}};
        e.zugriff = stufe;
        e.menuIndex = 0;
        e.kennwort = e.wiederholung = QStringLiteral("Schaukel-2026");
        const PersonalErgebnis r = speicherePersonal(dm_, e, 0);
        neuNr_ = int(r.key);
        return r.ok();
    }
    bool kennwort(int ziel) {
        return speichern(ziel, [](PersonalEingabe& e) { e.kennwort = e.wiederholung = QStringLiteral("uebernommen-42"); });
    }
    bool mandanten(int ziel, bool alle, const QStringList& eintraege) {
        return Schreib_VAKO027(dm_, ziel, {alle, eintraege, QList<bool>(eintraege.size(), true), "keine", "keine"}).ok();
    }
    bool rechtSetzen(int ziel, const QString& funktion, Rechte r) {
        const qint64 zeile = conn().scalar("SELECT LfdNr FROM VAKO028 WHERE LfdNr_VAKO005=? AND Funktion=?", {ziel, funktion}).toLongLong();
        return core::speichereRecht(dm_, core::RechteZeile{zeile, r, {}, {}}).ok();
    }
    bool rechteOeffnen(int ziel) { return core::Funktionsliste(dm_, core::zugriffsBenutzer(dm_, ziel)); }
    // The trades list of the page "Berechtigung": "ALLE", "KEINE" or the entries given, all ticked.
    bool gewerke(int ziel, const QStringList& eintraege) {
        const bool alle = eintraege == QStringList{"ALLE"}, keine = eintraege == QStringList{"KEINE"};
        const QStringList liste = alle || keine ? QStringList{} : eintraege;
        return Schreib_UserDB(dm_, ziel, {alle, keine, liste, QList<bool>(liste.size(), true)}, web_).ok();
    }
    QVariant gewerkeVon(int nr) { return conn().scalar("SELECT Gewerke FROM " + users() + " WHERE Vako_Id=?", {nr}); }
    // The right check before a working area opens, and whether it left him any flag.
    bool bereich(const QString& funktion) { return core::Funktions_Zugriff(dm_, funktion); }
    bool bereichOffen() const { return dm_.GlZ1 == 1 || dm_.GlZ2 == 1 || dm_.GlZ3 == 1 || dm_.GlZ4 == 1; }
    // What another workstation writes meanwhile.
    void anderswo(const QString& sql, const QVariantList& werte) { conn().execute(sql, werte); }
    // His account deleted meanwhile, his rights rows left dangling on purpose: only the check of the account as
    // stored can refuse him.
    void kontoWeg(int nr) {
        const core::VerweiseUngeprueft alteDaten;
        conn().execute("DELETE FROM VAKO005 WHERE LfdNr=?", {nr});
    }
    bool befehl(bool spielplatz, const QString& id) {
        const auto cmds = spielplatz ? core::sppCommands(dm_) : core::lqCommands(dm_);
        const core::MenuCommand* c = core::findCommand(cmds, id);
        EXPECT_NE(c, nullptr) << id.toStdString();
        return c && core::runMenuCommand(dm_, host_, *c);
    }

    // ---- what a user holds now ----

    QString feld(int nr, const char* spalte) { return conn().first("SELECT * FROM VAKO005 WHERE LfdNr=?", {nr})->str(QLatin1String(spalte)); }
    Rechte rechtVon(int nr, const QString& funktion) {
        const auto r = conn().first("SELECT * FROM VAKO028 WHERE LfdNr_VAKO005=? AND Funktion=? ORDER BY LfdNr", {nr, funktion});
        return r ? Rechte{r->toInt("Vollzugriff"), r->toInt("Lesen"), r->toInt("Aendern"), r->toInt("Schreiben")} : Rechte{};
    }
    QList<int> kundenVon(int nr) {
        QList<int> out;
        for (const db::Row& r : conn().select("SELECT LfdNr_VAKO001 FROM VAKO027 WHERE LfdNr_VAKO005=? ORDER BY LfdNr_VAKO001", {nr}))
            out << r.toInt("LfdNr_VAKO001");
        return out;
    }
    // Every row the acts could write.
    QString stand() {
        QStringList s;
        for (const db::Row& r : conn().select("SELECT * FROM VAKO005 ORDER BY LfdNr"))
            s << QStringList{r.str("LfdNr"), r.str("SuchName"), r.str("Zugriff"), r.str("Kennwort"), r.str("Status"), r.str("TaetigAb"),
                             r.str("TaetigBis"), r.str("Telefon")}.join('/');
        for (const db::Row& r : conn().select("SELECT * FROM VAKO028 ORDER BY LfdNr"))
            s << QStringList{r.str("LfdNr_VAKO005"), r.str("Funktion"), r.str("Vollzugriff"), r.str("Lesen"), r.str("Aendern"), r.str("Schreiben")}.join('/');
        for (const db::Row& r : conn().select("SELECT LfdNr_VAKO005, LfdNr_VAKO001 FROM VAKO027 ORDER BY LfdNr_VAKO005, LfdNr_VAKO001"))
            s << r.str("LfdNr_VAKO005") + "->" + r.str("LfdNr_VAKO001");
        for (const db::Row& r : conn().select("SELECT Vako_Id, Gewerke FROM " + users() + " ORDER BY Vako_Id"))
            s << r.str("Vako_Id") + "=>" + (r.isNull("Gewerke") ? QStringLiteral("NULL") : r.str("Gewerke"));
        return s.join('\n');
    }

    QList<core::WindowCall> opened_;
    Host host_;
    int rechtNr_ = 0, neuNr_ = 0;
    QString vorher_;
    WebDatenbanken web_;
};

TEST_F(Befugnis, NobodyCreatesChangesOrTakesOverAUserHoldingMoreThanHimself) {
    const QString morgen = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    struct Fall {
        const char* was;
        std::function<bool(Befugnis&)> tun;        // the act; true when the door accepted it
        std::function<bool(Befugnis&)> erreicht;   // whether the act handed out what it was after
        int wer, stufeBeiAnmeldung;                // the one refused ...
        int kontrolle;                             // ... and the one who holds it, whose same act goes through
        std::function<void(Befugnis&)> inzwischen = {};   // done to the one refused during his session (not to the control)
    };
    const auto ohnePersonalRecht = [](Befugnis& t) {
        t.anderswo("UPDATE VAKO028 SET Vollzugriff=?, Lesen=?, Aendern=?, Schreiben=? WHERE LfdNr_VAKO005=? AND Funktion=?",
                   {0, 0, 0, 0, Leiter, "Personal-Verwaltung"});
    };
    const Fall faelle[] = {
        // the client access list
        {"\"ALLE\" ticked on his own row, restricted to client 5",
         [](Befugnis& t) { return t.mandanten(Leiter, true, {"005: Stadt"}); }, [](Befugnis& t) { return t.kundenVon(Leiter).isEmpty(); },
         Leiter, 2, Chefin},
        {"a client he does not hold handed to a user below him",
         [](Befugnis& t) { return t.mandanten(Praktikant, false, {"005: Stadt", "007: Dorf"}); },
         [](Befugnis& t) { return t.kundenVon(Praktikant).contains(7); }, Leiter, 2, Chef2},
        {"no client ticked, which opens every client",
         [](Befugnis& t) { return t.mandanten(Praktikant, false, {}); }, [](Befugnis& t) { return t.kundenVon(Praktikant).isEmpty(); },
         Leiter, 2, Chef2},
        {"the administrator restricted to a client he holds",
         [](Befugnis& t) { return t.mandanten(Chefin, false, {"005: Stadt"}); }, [](Befugnis& t) { return !t.kundenVon(Chefin).isEmpty(); },
         Leiter, 2, Chef2},
        // the web trades: only what he holds himself, never on a user above him
        {"\"ALLE\" on his own trades, holding trade 12", [](Befugnis& t) { return t.gewerke(Leiter, {"ALLE"}); },
         [](Befugnis& t) { return t.gewerkeVon(Leiter) == "ALLE"; }, Leiter, 2, Chef2},
        {"\"ALLE\" handed to a user below him", [](Befugnis& t) { return t.gewerke(Praktikant, {"ALLE"}); },
         [](Befugnis& t) { return t.gewerkeVon(Praktikant) == "ALLE"; }, Leiter, 2, Chef2},
        {"a trade he does not hold handed to a user below him",
         [](Befugnis& t) { return t.gewerke(Weit, {"012: TISCHLER", "007: MALER"}); },
         [](Befugnis& t) { return t.gewerkeVon(Weit) == "12,7"; }, Leiter, 2, Chef2},
        {"the administrator's trades cleared", [](Befugnis& t) { return t.gewerke(Chefin, {"KEINE"}); },
         [](Befugnis& t) { return t.gewerkeVon(Chefin).isNull(); }, Leiter, 2, Chef2},
        {"the administrator's trades restricted to his own", [](Befugnis& t) { return t.gewerke(Chefin, {"012: TISCHLER"}); },
         [](Befugnis& t) { return t.gewerkeVon(Chefin) == "12"; }, Leiter, 2, Chef2},
        // the service log-in with the built-in password, once an administrator with rights is saved
        {"a new administrator by the service session closed since", [](Befugnis& t) { return t.anlegen(8); },
         [](Befugnis& t) { return t.verbindung().scalar("SELECT COUNT(*) FROM VAKO005 WHERE SuchName=?", {"Neu"}).toInt() > 0; },
         DienstOffen, 99, Dienst, [](Befugnis& t) { t.schliessen(); }},
        {"TEST by the service session closed since", [](Befugnis& t) { return t.befehl(true, "TEST"); },
         [](Befugnis& t) { return !t.opened_.isEmpty(); }, DienstOffen, 99, Dienst, [](Befugnis& t) { t.schliessen(); }},
        // a new user's rights and clients
        {"a new user gets Daten-Import by his level's defaults", [](Befugnis& t) { return t.anlegen(); },
         [](Befugnis& t) { return t.rechtVon(t.neuNr_, "Daten-Import").lesen == 1; }, Leiter, 2, Leiter2},
        {"a new user sees every client", [](Befugnis& t) { return t.anlegen(); },
         [](Befugnis& t) { return t.kundenVon(t.neuNr_).isEmpty(); }, Leiter, 2, Leiter2},
        // a password: taking over a user who holds more
        {"the password of a colleague of his level holding Buchhaltung", [](Befugnis& t) { return t.kennwort(Kollegin); },
         [](Befugnis& t) { return core::verifyPassword("uebernommen-42", t.feld(Kollegin, "Kennwort")) == core::PasswordMatch::Yes; },
         Leiter, 2, Leiter2},
        {"the password of a user below him who sees every client", [](Befugnis& t) { return t.kennwort(Weit); },
         [](Befugnis& t) { return core::verifyPassword("uebernommen-42", t.feld(Weit, "Kennwort")) == core::PasswordMatch::Yes; },
         Leiter, 2, Leiter2},
        {"the administrator's password", [](Befugnis& t) { return t.kennwort(Chefin); },
         [](Befugnis& t) { return core::verifyPassword("uebernommen-42", t.feld(Chefin, "Kennwort")) == core::PasswordMatch::Yes; },
         Leiter, 2, Chef2},
        // the rights editor
        {"a right he lacks granted", [](Befugnis& t) { return t.rechtSetzen(Praktikant, "Buchhaltung", {0, 1, 0, 0}); },
         [](Befugnis& t) { return t.rechtVon(Praktikant, "Buchhaltung").lesen == 1; }, Leiter, 2, Leiter2},
        {"the administrator's rights opened", [](Befugnis& t) { return t.rechteOeffnen(Chefin) && t.stand() != t.vorher_; },
         [](Befugnis& t) { return t.rechtVon(Chefin, "Karteikarte").voll == 1 || t.rechtVon(Chefin, "Objekt-Export").lesen == 1; },
         Leiter, 2, Chef2},
        // a level lowered while his session runs: the row as stored now counts, not the log-in
        {"himself back to the administrator's level", [](Befugnis& t) { return t.speichern(Leiter, [](PersonalEingabe& e) { e.zugriff = 8; }); },
         [](Befugnis& t) { return t.feld(Leiter, "Zugriff") == "8"; }, Leiter, 8, Chef2},
        {"another raised to the level of his log-in",
         [](Befugnis& t) { return t.speichern(Praktikant, [](PersonalEingabe& e) { e.zugriff = 8; }); },
         [](Befugnis& t) { return t.feld(Praktikant, "Zugriff") == "8"; }, Leiter, 8, Chef2},
        // any field of a user above him
        {"the administrator valid from tomorrow",
         [morgen](Befugnis& t) { return t.speichern(Chefin, [&](PersonalEingabe& e) { e.felder.set("TaetigAb", QDate::fromString(morgen, Qt::ISODate)); }); },
         [morgen](Befugnis& t) { return t.feld(Chefin, "TaetigAb").startsWith(morgen); }, Leiter, 2, Chef2},
        {"the administrator valid until 01.01.1999",
         [](Befugnis& t) { return t.speichern(Chefin, [](PersonalEingabe& e) { e.felder.set("TaetigBis", QDate(1999, 1, 1)); }); },
         [](Befugnis& t) { return t.feld(Chefin, "TaetigBis").startsWith("1999-01-01"); }, Leiter, 2, Chef2},
        {"the administrator's log-in name",
         [](Befugnis& t) { return t.speichern(Chefin, [](PersonalEingabe& e) { e.felder.set("SuchName", QStringLiteral("Chefin-alt")); }); },
         [](Befugnis& t) { return t.feld(Chefin, "SuchName") == "Chefin-alt"; }, Leiter, 2, Chef2},
        {"the administrator's phone",
         [](Befugnis& t) { return t.speichern(Chefin, [](PersonalEingabe& e) { e.felder.set("Telefon", QStringLiteral("0228 1")); }); },
         [](Befugnis& t) { return t.feld(Chefin, "Telefon") == "0228 1"; }, Leiter, 2, Chef2},
        // commands of the service level, run by their id
        {"TEST (playground window)", [](Befugnis& t) { return t.befehl(true, "TEST"); }, [](Befugnis& t) { return !t.opened_.isEmpty(); },
         Gast, 99, Dienst},
        {"TEST (business window)", [](Befugnis& t) { return t.befehl(false, "TEST"); }, [](Befugnis& t) { return !t.opened_.isEmpty(); },
         Gast, 0, Dienst},
        {"Datenbank erstellen", [](Befugnis& t) { return t.befehl(true, "Datenbank erstellen"); },
         [](Befugnis& t) { return !t.opened_.isEmpty(); }, Leiter, 2, Dienst},
        {"Mandant -> Einzel-DB", [](Befugnis& t) { return t.befehl(true, "Mandant -> Einzel-DB"); },
         [](Befugnis& t) { return !t.opened_.isEmpty(); }, Chefin, 8, Dienst},
        {"&Buchungen, closed in the playground window", [](Befugnis& t) { return t.befehl(true, "&Buchungen"); },
         [](Befugnis& t) { return !t.opened_.isEmpty(); }, Leiter2, 2, Dienst},
        {"&Objekte-Stamm", [](Befugnis& t) { return t.befehl(false, "&Objekte-Stamm"); }, [](Befugnis& t) { return !t.opened_.isEmpty(); },
         Chef2, 8, Dienst},
        // a working area's right check: his account as stored now, whatever his rights rows hold
        {"a working area, his account locked meanwhile", [](Befugnis& t) { return t.bereich("Personal-Verwaltung"); },
         [](Befugnis& t) { return t.bereichOffen(); }, Leiter, 2, Leiter,
         [](Befugnis& t) { t.anderswo("UPDATE VAKO005 SET Status=? WHERE LfdNr=?", {"S", Leiter}); }},
        {"a working area, his account deleted meanwhile", [](Befugnis& t) { return t.bereich("Personal-Verwaltung"); },
         [](Befugnis& t) { return t.bereichOffen(); }, Leiter, 2, Leiter,
         [](Befugnis& t) { t.kontoWeg(Leiter); }},
        // the staff doors, his right to manage staff taken while his window is open
        {"a user's phone, his staff right taken meanwhile",
         [](Befugnis& t) { return t.speichern(Praktikant, [](PersonalEingabe& e) { e.felder.set("Telefon", QStringLiteral("0228 2")); }); },
         [](Befugnis& t) { return t.feld(Praktikant, "Telefon") == "0228 2"; }, Leiter, 2, Leiter, ohnePersonalRecht},
        {"a right lowered, his staff right taken meanwhile", [](Befugnis& t) { return t.rechtSetzen(Praktikant, "Karteikarte", {}); },
         [](Befugnis& t) { return t.rechtVon(Praktikant, "Karteikarte").lesen == 0; }, Leiter, 2, Leiter, ohnePersonalRecht},
        {"a client list written, his staff right taken meanwhile", [](Befugnis& t) { return t.mandanten(Weit, false, {"005: Stadt"}); },
         [](Befugnis& t) { return t.kundenVon(Weit) == QList<int>{5}; }, Leiter, 2, Leiter, ohnePersonalRecht},
        {"a working area, his validity ended yesterday", [](Befugnis& t) { return t.bereich("Karteikarte"); },
         [](Befugnis& t) { return t.bereichOffen(); }, Gast, 0, Gast,
         [](Befugnis& t) { t.anderswo("UPDATE VAKO005 SET TaetigBis=? WHERE LfdNr=?", {QDate::currentDate().addDays(-1), Gast}); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        for (const bool kontrolle : {false, true}) {
            grundstand();
            opened_.clear();
            msgs_.clear();
            kontrolle ? als(f.kontrolle, f.kontrolle == Dienst ? 99 : feld(f.kontrolle, "Zugriff").toInt()) : als(f.wer, f.stufeBeiAnmeldung);
            if (!kontrolle && f.inzwischen) f.inzwischen(*this);
            vorher_ = stand();
            const bool angenommen = f.tun(*this);
            if (kontrolle) {
                EXPECT_TRUE(angenommen && f.erreicht(*this)) << "control refused: " << msgs_.texts().join("|").toStdString();
                continue;
            }
            EXPECT_FALSE(f.erreicht(*this)) << "handed out";
            if (!msgs_.shown().empty()) {
                EXPECT_TRUE(msgs_.contains("Berechtigung:")) << msgs_.texts().join("|").toStdString();
            }
            // refused outright (a new user is created all the same, with no more than his creator holds)
            if (angenommen) continue;
            EXPECT_EQ(stand(), vorher_) << "nothing written";
        }
    }
}

// Every command of both main windows, taken from their command tables (and the business window's customer tile,
// which runs outside them), by a caller whose account stopped counting after his log-in: refused before any
// window opens, whatever level the command needs, and told why. The same administrator as stored opens every
// command of his level; the service log-in opens every one.
TEST_F(Befugnis, NoCommandOfTheMainWindowsOpensForACallerWhoseAccountStoppedCounting) {
    const QDate heute = QDate::currentDate();
    struct Fall {
        const char* was;
        int wer, stufeBeiAnmeldung;
        std::function<void(Befugnis&)> inzwischen;
        const char* grund;   // what the refusal names; none: the control, who opens
    };
    const Fall faelle[] = {
        {"locked", Chef2, 8, [](Befugnis& t) { t.anderswo("UPDATE VAKO005 SET Status=? WHERE LfdNr=?", {"S", Chef2}); },
         "Ihr Benutzer-Konto ist gesperrt."},
        {"validity ended yesterday", Chef2, 8,
         [heute](Befugnis& t) { t.anderswo("UPDATE VAKO005 SET TaetigBis=? WHERE LfdNr=?", {heute.addDays(-1), Chef2}); },
         "außerhalb seiner Gültigkeit"},
        {"valid from tomorrow", Chef2, 8,
         [heute](Befugnis& t) { t.anderswo("UPDATE VAKO005 SET TaetigAb=? WHERE LfdNr=?", {heute.addDays(1), Chef2}); },
         "außerhalb seiner Gültigkeit"},
        {"deleted", Chef2, 8, [](Befugnis& t) { t.kontoWeg(Chef2); }, "ist gelöscht"},
        {"the service session closed since", DienstOffen, 99, [](Befugnis& t) { t.schliessen(); }, "Service-Anmeldung ist beendet"},
        {"control: the administrator as stored", Chef2, 8, {}, nullptr},
        {"control: the service log-in", Dienst, 99, {}, nullptr},
    };
    LqHost lqHost;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        grundstand();
        als(f.wer, f.stufeBeiAnmeldung);
        if (f.inzwischen) f.inzwischen(*this);
        for (const bool spielplatz : {true, false}) {
            std::vector<core::MenuCommand> befehle = spielplatz ? core::sppCommands(dm_) : core::lqCommands(dm_);
            if (!spielplatz) befehle.push_back({QStringLiteral("PFkt1"), {}, core::windowCall("TFrm_Kunden", "Kunden-Verwaltung")});
            for (const core::MenuCommand& c : befehle) {
                SCOPED_TRACE((spielplatz ? "playground window: " : "business window: ") + c.id.toStdString());
                opened_.clear();
                msgs_.clear();
                dm_.GlLfdNr001 = 0;
                const bool lief = c.id == QLatin1String("PFkt1") ? core::PFkt1Click(dm_, lqHost) : core::runMenuCommand(dm_, host_, c);
                if (f.grund) {
                    EXPECT_FALSE(lief);
                    EXPECT_TRUE(opened_.isEmpty()) << "opened " << opened_.value(0).className.toStdString();
                    EXPECT_EQ(msgs_.shown().size(), 1u) << msgs_.texts().join("|").toStdString();
                    const QString text = msgs_.texts().value(0);
                    EXPECT_TRUE(text.contains(QString::fromUtf8(f.grund))) << text.toStdString();
                    // the entry's caption; a tile known by its control's name names none
                    QString name = c.id.section(QLatin1Char('|'), 0, 0).remove(QLatin1Char('&')).trimmed();
                    if (!name.startsWith("PFkt")) {
                        EXPECT_TRUE(text.contains(">" + name + "<")) << text.toStdString();
                    }
                    continue;
                }
                const bool erreicht = f.wer == Dienst || c.stufe <= f.stufeBeiAnmeldung;
                EXPECT_EQ(lief, erreicht) << msgs_.texts().join("|").toStdString();
                if (!c.call.className.isEmpty()) {
                    EXPECT_EQ(opened_.isEmpty() ? QString() : opened_.last().className, erreicht ? c.call.className : QString());
                }
            }
        }
    }
}

// The document window lets the caller do what his own rights on the record card and its documentation let him,
// from every window that opens it from the main menus.
TEST_F(Befugnis, TheDocumentWindowGetsTheCallersOwnDocumentRights) {
    grundstand();
    recht(Praktikant, "Karteikarte", {0, 0, 1, 0});   // a second row: the first decides
    anderswo("UPDATE VAKO028 SET Schreiben=? WHERE LfdNr_VAKO005=? AND Funktion=?", {1, Weit, "Karteikarte"});
    const std::tuple<const char*, int, int> faelle[] = {
        {"full rights", Chef2, 1}, {"the service log-in", Dienst, 1}, {"reading only", Kollegin, 0},
        {"a row without any flag", Chefin, 0}, {"writing", Weit, 1}, {"the first row reads only", Praktikant, 0},
    };
    for (const auto& [was, wer, berecht] : faelle) {
        for (const bool spielplatz : {true, false}) {
            SCOPED_TRACE(std::string(was) + (spielplatz ? ", playground window" : ", business window"));
            als(wer, wer == Dienst ? 99 : feld(wer, "Zugriff").toInt());
            opened_.clear();
            ASSERT_TRUE(befehl(spielplatz, "Dokumenten-Verwaltung")) << msgs_.texts().join("|").toStdString();
            ASSERT_EQ(opened_.size(), 1);
            EXPECT_EQ(opened_[0].args.value(opened_[0].argNames.indexOf("Berecht")), berecht);
        }
    }
}

// The administrator lowers a user while his session runs: his next check reads the row as stored now, with
// no new log-in; locked meanwhile, he changes no user at all.
TEST_F(Befugnis, ALevelLoweredElsewhereCountsAtTheRunningSessionsNextCheck) {
    grundstand();
    conn().execute("UPDATE VAKO005 SET Zugriff=? WHERE LfdNr=?", {8, Leiter});
    ASSERT_EQ(login("Leiter", "alt").status, core::LoginOutcome::Status::Accepted) << msgs_.texts().join("|").toStdString();
    ASSERT_EQ(dm_.GlZugriff, 8);
    EXPECT_EQ(core::eigeneStufe(dm_), 8);

    const auto chefin = testsupport::workstation(conn().params(), "1");
    ASSERT_TRUE(chefin);
    chefin->GlLfdNr005 = Chefin;
    ASSERT_TRUE(speichern(*chefin, Leiter, [](PersonalEingabe& e) { e.zugriff = 2; }));

    EXPECT_EQ(dm_.GlZugriff, 8) << "his session was told 8 at its log-in";
    EXPECT_EQ(core::eigeneStufe(dm_), 2);
    EXPECT_FALSE(speichern(Leiter, [](PersonalEingabe& e) { e.zugriff = 8; })) << "back to 8 in his open session";
    EXPECT_FALSE(speichern(Praktikant, [](PersonalEingabe& e) { e.zugriff = 8; }));
    EXPECT_FALSE(speichern(Chefin, [](PersonalEingabe& e) { e.felder.set("Telefon", QStringLiteral("0228 1")); }));
    EXPECT_EQ(feld(Leiter, "Zugriff"), "2");
    EXPECT_EQ(feld(Praktikant, "Zugriff"), "1");
    EXPECT_TRUE(speichern(Praktikant, [](PersonalEingabe& e) { e.felder.set("Telefon", QStringLiteral("0228 2")); })) << "below him still";

    ASSERT_TRUE(speichern(*chefin, Leiter, [](PersonalEingabe& e) { e.status = QStringLiteral("S"); }));
    EXPECT_EQ(core::eigeneStufe(dm_), 0);
    const QString vorher = stand();
    EXPECT_FALSE(speichern(Praktikant, [](PersonalEingabe& e) { e.felder.set("Telefon", QStringLiteral("0228 3")); }));
    EXPECT_FALSE(mandanten(Praktikant, false, {"005: Stadt"}));
    EXPECT_EQ(stand(), vorher);
    chefin->connection->close();
}

// Every door of the registry, each with an act its caller may do to himself and to a user below him, done by
// each caller of the table to his own row, a user below him and the administrator: a caller as he stands now
// (his staff right taken, locked, out of his validity, lowered) does what his row holds now and nothing more.
TEST_F(Befugnis, EveryDoorJudgesEachCallerAsHeStandsNow) {
    // the act of each door on `ziel`; true when the door accepted it
    const std::map<core::Tuer, std::function<bool(Befugnis&, int)>> akte = {
        {core::Tuer::Benutzer,
         [](Befugnis& t, int z) { return t.speichern(z, [](PersonalEingabe& e) { e.felder.set("Telefon", QStringLiteral("0228 9")); }); }},
        {core::Tuer::Mandanten, [](Befugnis& t, int z) { return t.mandanten(z, false, {"005: Stadt"}); }},
        {core::Tuer::Gewerke, [](Befugnis& t, int z) { return t.gewerke(z, {"012: TISCHLER"}); }},
        // the read flag turned over, so that the act changes his row whatever it holds
        {core::Tuer::Recht,
         [](Befugnis& t, int z) { return t.rechtSetzen(z, "Karteikarte", t.rechtVon(z, "Karteikarte").lesen == 1 ? Rechte{} : Rechte{0, 1, 0, 0}); }},
        // opening accepts silently either way: what counts is whether it wrote the row he is missing
        {core::Tuer::RechteOeffnen,
         [](Befugnis& t, int z) {
             t.anderswo("DELETE FROM VAKO028 WHERE LfdNr_VAKO005=? AND Funktion=?", {z, "Objekt-Export"});
             t.vorher_ = t.stand();
             return t.rechteOeffnen(z) && t.stand() != t.vorher_;
         }},
    };
    struct Aufrufer {
        const char* wer;
        int nr, stufeBeiAnmeldung;
        std::function<void(Befugnis&)> inzwischen;
        bool handelt;   // whether he still acts on himself and those below him
        bool dienst = false;   // the service log-in: no row of his own, the administrator too is below him
        std::function<void(Befugnis&)> anmelden = {};   // his log-in, when it goes through the log-in itself
    };
    const Aufrufer aufrufer[] = {
        {"a staff manager of level 2", Leiter, 2, {}, true},
        {"his staff right taken meanwhile", Leiter, 2,
         [](Befugnis& t) {
             t.anderswo("UPDATE VAKO028 SET Vollzugriff=?, Lesen=?, Aendern=?, Schreiben=? WHERE LfdNr_VAKO005=? AND Funktion=?",
                        {0, 0, 0, 0, Leiter, "Personal-Verwaltung"});
         },
         false},
        {"locked meanwhile", Leiter, 2, [](Befugnis& t) { t.anderswo("UPDATE VAKO005 SET Status=? WHERE LfdNr=?", {"S", Leiter}); }, false},
        {"his validity ended yesterday", Leiter, 2,
         [](Befugnis& t) { t.anderswo("UPDATE VAKO005 SET TaetigBis=? WHERE LfdNr=?", {QDate::currentDate().addDays(-1), Leiter}); }, false},
        {"an administrator lowered to 2 meanwhile", Chef2, 8,
         [](Befugnis& t) { t.anderswo("UPDATE VAKO005 SET Zugriff=? WHERE LfdNr=?", {2, Chef2}); }, true},
        {"the service log-in with the built-in password, closed since", DienstOffen, 99, [](Befugnis& t) { t.schliessen(); }, false, true},
        {"the service log-in with the configured password, opened before the closing, closed since", Dienst, 99,
         [](Befugnis& t) { t.schliessen(); }, false, true, [](Befugnis& t) { t.dienstVorDemSchluss(); }},
        {"the service log-in with the configured password, opened after the closing", Dienst, 99, [](Befugnis& t) { t.schliessen(); },
         true, true},
    };
    for (const core::TuerEintrag& tuer : core::tueren()) {
        SCOPED_TRACE(tuer.name);
        const auto akt = akte.find(tuer.tuer);
        ASSERT_NE(akt, akte.end()) << "a door of the registry without its act here";
        for (const Aufrufer& a : aufrufer) {
            for (const auto& [ziel, wen] : {std::pair{a.nr, "his own row"}, std::pair{int(Weit), "a user below him"},
                                            std::pair{int(Chefin), "the administrator"}}) {
                if (a.dienst && ziel == a.nr) continue;
                SCOPED_TRACE(std::string(a.wer) + ", " + wen);
                msgs_.clear();
                if (a.anmelden) {
                    a.anmelden(*this);
                } else {
                    grundstand();
                    als(a.nr, a.stufeBeiAnmeldung);
                }
                if (a.inzwischen) a.inzwischen(*this);
                vorher_ = stand();
                const bool erwartet = a.handelt && (ziel != Chefin || a.dienst);
                const bool angenommen = akt->second(*this, ziel);
                EXPECT_EQ(angenommen, erwartet) << msgs_.texts().join("|").toStdString();
                if (!erwartet) {
                    EXPECT_EQ(stand(), vorher_) << "nothing written";
                }
            }
        }
    }
}

// The first administrator ends the service session opened before him, whichever password opened it: it keeps
// no level 99 and creates nobody. A session the configured password opens after the closing holds level 99.
TEST_F(Befugnis, TheServiceSessionEndsWithTheFirstAdministrator) {
    ini("Anwendung", "ServiceKennwort", dienstDigest());
    for (const char* kennwort : {"vemdalu", kDienstKennwort}) {
        SCOPED_TRACE(kennwort);
        for (const char* t : {"VAKO027", "VAKO028", "VAKO057", "VAKO005"}) conn().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        ASSERT_TRUE(login("qor", QLatin1String(kennwort)).accepted());
        ASSERT_TRUE(anlegen(8, QStringLiteral("Erste"))) << msgs_.texts().join("|").toStdString();
        const int erste = neuNr_;
        EXPECT_FALSE(core::serviceBootstrapOpen(dm_));

        const QString vorher = stand();
        EXPECT_FALSE(anlegen(8, QStringLiteral("Zweite")));
        EXPECT_FALSE(rechtSetzen(erste, "Karteikarte", {}));
        EXPECT_EQ(stand(), vorher);
        EXPECT_FALSE(dm_.GlServiceLogin);
        EXPECT_EQ(dm_.GlZugriff, 0);
        EXPECT_EQ(core::eigeneStufe(dm_), 0);
    }

    ASSERT_TRUE(login("qor", kDienstKennwort).accepted());
    EXPECT_TRUE(anlegen(8, QStringLiteral("Zweite"))) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(dm_.GlZugriff, 99);
}

// A log-in name reaches one user: a save or a new user taking a name another holds, as the log-in matches
// it (without regard to case), is refused naming the field, and the log-in still reaches its holder.
TEST_F(Befugnis, ALogInNameIsTakenByNobodyElse) {
    struct Fall {
        const char* was;
        std::function<core::WriteResult(Befugnis&, const QString&)> tun;
    };
    const auto umbenennen = [](int wen) {
        return [wen](Befugnis& t, const QString& name) -> core::WriteResult {
            const db::Row row = *t.verbindung().first("SELECT * FROM VAKO005 WHERE LfdNr=?", {wen});
            PersonalEingabe e;
            for (const char* f : {"SuchName", "Name1", "Name2", "Name4", "PersonalNr"}) e.felder.set(QLatin1String(f), row.value(QLatin1String(f)));
            e.felder.set("SuchName", name);
            e.zugriff = row.toInt("Zugriff");
            e.status = row.str("Status");
            e.menuIndex = 0;
            e.kennwort = e.wiederholung = kKennwortPlatzhalter;
            return speicherePersonal(t.modul(), e, wen, gelesenerBenutzer(row));
        };
    };
    const Fall faelle[] = {
        {"a user below him with a lower number renamed", umbenennen(Praktikant)},
        {"himself renamed", umbenennen(Leiter)},
        {"a new user", [](Befugnis& t, const QString& name) {
             PersonalEingabe e;
             e.felder = Record{{"SuchName", name}, {"Name1", "Neu"}, {"Name2", "Eva"}, {"Name4", "Büro"}, {"PersonalNr", "00000"}};
             e.zugriff = 1;
             e.menuIndex = 0;
             e.kennwort = e.wiederholung = QStringLiteral("Schaukel-2026");
             return core::WriteResult(speicherePersonal(t.modul(), e, 0));
         }},
    };
    for (const Fall& f : faelle) {
        for (const QString& name : {QStringLiteral("chef2"), QStringLiteral("CHEF2"), QStringLiteral("Chef2")}) {
            SCOPED_TRACE(std::string(f.was) + ": " + name.toStdString());
            grundstand();
            als(Leiter, 2);
            msgs_.clear();
            vorher_ = stand();
            const core::WriteResult r = f.tun(*this, name);
            EXPECT_TRUE(r.isRefused()) << r.message.toStdString();
            EXPECT_EQ(r.field, "SuchName");
            EXPECT_EQ(r.message, core::kAnmeldeNameVergeben.arg(name, "Chef2"));
            EXPECT_EQ(stand(), vorher_) << "nothing written";
        }
        SCOPED_TRACE(f.was);
        grundstand();
        als(Leiter, 2);
        const core::WriteResult frei = f.tun(*this, QStringLiteral("Chef3"));
        EXPECT_TRUE(frei.ok()) << frei.message.toStdString();
    }
    grundstand();
    als(Leiter, 2);
    EXPECT_TRUE(umbenennen(Praktikant)(*this, QStringLiteral("PRAKTIKANT")).ok()) << "his own name in other letters";
    EXPECT_FALSE(umbenennen(Praktikant)(*this, QStringLiteral("chef2")).ok());
    ASSERT_TRUE(login("CHEF2", "alt").accepted());
    EXPECT_EQ(dm_.GlLfdNr005, Chef2) << "the log-in reaches its holder";
}

// Two workstations giving one name at once: the second waits for the first's commit and is refused then.
TEST_F(Befugnis, ALogInNameGivenOnTwoWorkstationsAtOnceGoesToOne) {
    grundstand();
    als(Chef2, 8);
    const db::ConnectionParams params = conn().params();
    const std::thread::id haupt = std::this_thread::get_id();
    std::atomic<qint64> pid{0};
    std::atomic<bool> fertig{false};
    core::WriteResult zweites;
    std::thread zweiter;
    core::haltepunkt = [&](const char* schritt) {
        if (std::this_thread::get_id() != haupt || qstrcmp(schritt, "personal.stufe") != 0 || zweiter.joinable()) return;
        zweiter = std::thread([&] {
            if (auto ws = testsupport::workstation(params, "3")) {
                ws->GlLfdNr005 = Chefin;
                if (testsupport::usingPostgres()) pid = ws->db().scalar("SELECT pg_backend_pid()").toLongLong();
                const db::Row row = *ws->db().first("SELECT * FROM VAKO005 WHERE LfdNr=?", {Weit});
                PersonalEingabe e;
                for (const char* f : {"SuchName", "Name1", "Name2", "Name4", "PersonalNr"}) e.felder.set(QLatin1String(f), row.value(QLatin1String(f)));
                e.felder.set("SuchName", QStringLiteral("Zwilling"));
                e.zugriff = row.toInt("Zugriff");
                e.status = row.str("Status");
                e.menuIndex = 0;
                e.kennwort = e.wiederholung = kKennwortPlatzhalter;
                zweites = speicherePersonal(*ws, e, Weit, gelesenerBenutzer(row));
                ws->connection->close();
            }
            fertig = true;
        });
        if (testsupport::usingPostgres()) {
            if (!testsupport::wartetAufSperre(conn(), pid, fertig)) ADD_FAILURE() << "the second workstation never waited";
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    };
    const bool erstes = speichern(Kollegin, [](PersonalEingabe& e) { e.felder.set("SuchName", QStringLiteral("zwilling")); });
    core::haltepunkt = {};
    if (zweiter.joinable()) zweiter.join();
    EXPECT_TRUE(erstes);
    EXPECT_TRUE(zweites.isRefused()) << zweites.message.toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO005 WHERE TreeTitle IN (?, ?)", {"zwilling", "Zwilling"}).toInt(), 1);
}

} // namespace
