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
#include "core/WindowRegistry.h"
#include "support/ZweiterArbeitsplatz.h"

#include <functional>
#include <gtest/gtest.h>

using namespace contacts;
using core::Rechte;
using core::Record;

namespace {

struct Host : testsupport::RecordingHost<core::MenuHost> {
    core::MenuKind menuKind() const override { return core::MenuKind::Playground; }
};

// The users of every case (tenant 1).
enum Wer { Dienst = 0, Chefin = 1, Leiter = 2, Kollegin = 3, Praktikant = 4, Weit = 5, Gast = 6, Leiter2 = 7, Chef2 = 8 };

// Public: the cases reach the doors and the reading helpers through the fixture.
class Befugnis : public testsupport::LoginDb {
public:
    void SetUp() override {
        LoginDb::SetUp();
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            opened_ << c;
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
    }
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
        for (const char* t : {"VAKO005", "VAKO027", "VAKO028"}) conn().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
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
        tx.commit();
    }
    void als(int wer, int stufeBeiAnmeldung) {
        dm_.GlServiceLogin = wer == Dienst;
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
    // A new level-2 user; his running number in `neuNr_`.
    bool anlegen() {
        PersonalEingabe e;
        e.felder = Record{{"SuchName", "Neu"}, {"Name1", "Neu"}, {"Name2", "Eva"}, {"Name4", "Büro"}, {"PersonalNr", "00000"}};
        e.zugriff = 2;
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
    // The right check before a working area opens, and whether it left him any flag.
    bool bereich(const QString& funktion) { return core::Funktions_Zugriff(dm_, funktion); }
    bool bereichOffen() const { return dm_.GlZ1 == 1 || dm_.GlZ2 == 1 || dm_.GlZ3 == 1 || dm_.GlZ4 == 1; }
    // What another workstation writes meanwhile.
    void anderswo(const QString& sql, const QVariantList& werte) { conn().execute(sql, werte); }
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
        return s.join('\n');
    }

    QList<core::WindowCall> opened_;
    Host host_;
    int rechtNr_ = 0, neuNr_ = 0;
    QString vorher_;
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
         [](Befugnis& t) { t.anderswo("DELETE FROM VAKO005 WHERE LfdNr=?", {Leiter}); }},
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

} // namespace
