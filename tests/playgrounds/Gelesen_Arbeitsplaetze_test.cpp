// The object form's pages and the plot numbers save a record they read earlier: only what the user changed
// is written, a change another workstation saved meanwhile stays, the same field changed both ways refuses.
#include "playgrounds/Flurstueck_VW.h"
#include "playgrounds/ObjektBezug.h"
#include "playgrounds/SPP_ObjektKosten.h"
#include "playgrounds/SPP_Objekte_2_Beschreibung.h"
#include "playgrounds/SPP_Objekte_2_Kosten.h"
#include "playgrounds/SPP_Objekte_2_Zaehler.h"
#include "playgrounds/SPP_Objekte_2_ZusatzEintraege.h"

#include "core/DataModule.h"
#include "core/WriteResult.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "db/Connection.h"
#include "support/VakoDb.h"

#include <functional>
#include <gtest/gtest.h>

using namespace playgrounds;
using core::Modus;

namespace {

// Serves as the entry date both at creation and at change, so the date does not count as something
// the window changed.
const QDate kMai1(2021, 5, 1);

class GelesenSpeichern : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // a playground (1) with a water tap (2)
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektArt", 1}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Nord"}});
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"ObjektArt", 2}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Wasserspiel"}});
        // The reference the page functions receive. Its numbers must agree with the rows above:
        // object 2 of kind 2 on playground 1.
        objekt.lfdNr = 2;
        objekt.platz = 1;
        objekt.objektArt = 2;
        objekt.objektName = QStringLiteral("Wasserspiel");
    }
    ObjektBezug objekt;
};

// One save of a page: the row it creates, the field another workstation changes meanwhile (A) and the
// field the window changes (B: the window's value, and another the other workstation writes).
struct Speicherung {
    // Goes into the SCOPED_TRACE text, so a failure tells which page it came from.
    const char* name;
    const char* tabelle;
    // Creates the row through the page's own save. The key it returns is used as LfdNr in the
    // later statements.
    std::function<core::WriteResult(core::TDataModule01&, const ObjektBezug&)> anlegen;
    // Field A is one the window leaves alone: it must still hold aNeu although the window saves
    // later.
    const char* feldA;
    QVariant aNeu;
    const char* feldB;
    // bFenster is passed on as text, the way a user types it, while bAnders is written directly by
    // UPDATE. The two must differ from each other and from the created value, or no conflict
    // arises.
    QVariant bFenster, bAnders;
    // the window's save of the row as read, with B set to `b`
    std::function<core::WriteResult(core::TDataModule01&, const ObjektBezug&, qint64, const core::GelesenerSatz&, const QString& b)> speichere;
};

QString str(const QVariant& v) { return v.toString(); }

// Shared by the two cost entries of the table, which start from the same row but change it through
// different saves.
core::WriteResult neueKosten(core::TDataModule01& dm, const ObjektBezug& b) {
    KostenEingabe e;
    e.kostenArt = QStringLiteral("Bau");
    e.belegDat = kMai1;
    e.belegNr = QStringLiteral("R-1");
    e.vorgang = QStringLiteral("Zaun");
    e.betrag = QStringLiteral("100,00");
    return speichereKosten(dm, b, Modus::Neu, 0, e, kMai1);
}

// the page as it shows a description with no ticks and no mark
PlatzBeschreibung platzBeschreibung(const QString& bemerkung) {
    PlatzBeschreibung p;
    p.umgebung = QStringLiteral("Park");
    p.bemerkung = bemerkung;
    // The ticks are set to false at creation and at change alike, so that only the remark differs
    // between the two.
    p.alter = {false, false, false, false};
    p.schildAngaben = {false, false, false, false, false, false};
    return p;
}

// The counter entry shows the pattern: the remark goes in as alt at creation and again at change.
// A save that wrote the whole row would replace the other workstation's Filter getauscht with alt;
// one that writes only the differences from the row read leaves it.
const Speicherung kSpeicherungen[] = {
    {"counter reading", "VAKO031",
     [](core::TDataModule01& dm, const ObjektBezug& b) {
         // The reading starts at 480, so the window's 500 and the other workstation's 490 are both
         // real changes.
         return Schreib_VAKO031(dm, b, Modus::Neu, 0, {0, QStringLiteral("A1"), kMai1, QStringLiteral("480"), QStringLiteral("alt")});
     },
     "Bemerkung", QStringLiteral("Filter getauscht"), "Zaehler", 500, 490,
     [](core::TDataModule01& dm, const ObjektBezug& b, qint64 nr, const core::GelesenerSatz& g, const QString& wert) {
         // g is what makes this a save against an earlier reading; the creation above passes none,
         // as there is no row yet.
         return Schreib_VAKO031(dm, b, Modus::Aendern, int(nr), {0, QStringLiteral("A1"), kMai1, wert, QStringLiteral("alt"), g});
     }},
    {"additional entry", "VAKO009",
     [](core::TDataModule01& dm, const ObjektBezug& b) {
         return speichereZusatzEintrag(dm, b, Modus::Neu, 0, {QStringLiteral("Pate"), QStringLiteral("Meier"), QStringLiteral("alt"), kMai1, 0});
     },
     "Bemerkung", QStringLiteral("verzogen"), "TreeTitle", QStringLiteral("Müller"), QStringLiteral("Schulze"),
     [](core::TDataModule01& dm, const ObjektBezug& b, qint64 nr, const core::GelesenerSatz& g, const QString& wert) {
         // wert ends up in TreeTitle. The remark is still alt, as the page showed it before the
         // other workstation wrote verzogen.
         return speichereZusatzEintrag(dm, b, Modus::Aendern, int(nr), {QStringLiteral("Pate"), wert, QStringLiteral("alt"), kMai1, 0, g});
     }},
    {"object costs", "VAKO015",
     neueKosten,
     "BelegNr", QStringLiteral("R-2"), "Vorgang", QStringLiteral("Zaun und Tor"), QStringLiteral("Tor"),
     [](core::TDataModule01& dm, const ObjektBezug& b, qint64 nr, const core::GelesenerSatz& g, const QString& wert) {
         // Fills the whole input from the row as it is now, which may already hold the other
         // workstation's R-2. BelegNr is therefore put back to R-1 below; with R-2 in the box the
         // save would agree with the database and the case would prove nothing.
         KostenEingabe e = kostenEingabe(*dm.db().first(QStringLiteral("SELECT * FROM VAKO015 WHERE LfdNr=?"), {nr}));
         // the box as it showed the row read
         e.belegNr = QStringLiteral("R-1");
         e.vorgang = wert;
         e.gelesen = g;
         return speichereKosten(dm, b, Modus::Aendern, int(nr), e, kMai1);
     }},
    {"costs change panel", "VAKO015",
     neueKosten,
     "Vorgang", QStringLiteral("Zaun und Tor"), "KostenArt", QStringLiteral("Wartung"), QStringLiteral("Reparatur"),
     [](core::TDataModule01& dm, const ObjektBezug&, qint64 nr, const core::GelesenerSatz& g, const QString& wert) {
         // The panel hands over the kind of cost but no Vorgang, so the other workstation's Zaun
         // und Tor must survive a save that was never given this field.
         return speichereKostenAenderung(dm, int(nr), wert, false, QStringLiteral("2021"), kMai1, g);
     }},
    {"plot number", "VAKO032",
     [](core::TDataModule01& dm, const ObjektBezug& b) { return FlurstueckVW(dm).neu(b.platz, QStringLiteral("12/3"), QDateTime::currentDateTime()); },
     "Gruppe", 2, "FlurNr", QStringLiteral("12/4"), QStringLiteral("12/5"),
     [](core::TDataModule01& dm, const ObjektBezug&, qint64 nr, const core::GelesenerSatz& g, const QString& wert) {
         // Gruppe is not among the arguments, so the 2 written meanwhile has to remain.
         return FlurstueckVW(dm).aendern(nr, wert, QDateTime::currentDateTime(), g);
     }},
    {"playground description", "VAKO016",
     [](core::TDataModule01& dm, const ObjektBezug& b) {
         // Schreib_VAKO016 does not return a WriteResult: its return value goes into saved(), and
         // a refusal arrives through the result guardWrite gives back.
         return core::guardWrite([&] { return core::WriteResult::saved(Schreib_VAKO016(dm, b.platz, platzBeschreibung(QStringLiteral("alt")))); });
     },
     "Umgebung", QStringLiteral("Wald"), "Bemerkung", QStringLiteral("neu"), QStringLiteral("anders"),
     [](core::TDataModule01& dm, const ObjektBezug& b, qint64, const core::GelesenerSatz& g, const QString& wert) {
         // The row number is left unnamed above because the description is addressed by its
         // playground. wert becomes the remark, and the surroundings go in as Park again.
         PlatzBeschreibung p = platzBeschreibung(wert);
         p.gelesen = g;
         return core::guardWrite([&] { return core::WriteResult::saved(Schreib_VAKO016(dm, b.platz, p)); });
     }},
};

} // namespace

TEST_F(GelesenSpeichern, AChangeKeepsWhatAnotherWorkstationWroteMeanwhile) {
    enum class Inzwischen { FeldA, FeldBAnders, Nichts };
    for (const Speicherung& s : kSpeicherungen) {
        // Nothing is cleared between the passes, so each begins with anlegen and follows the key
        // that it returns.
        for (const Inzwischen was : {Inzwischen::FeldA, Inzwischen::FeldBAnders, Inzwischen::Nichts}) {
            SCOPED_TRACE(std::string(s.name) + (was == Inzwischen::FeldA ? ": other field meanwhile"
                                                : was == Inzwischen::FeldBAnders ? ": same field both ways"
                                                                                  : ": nothing meanwhile"));
            const QString sel = QStringLiteral("SELECT * FROM ") + QLatin1String(s.tabelle) + QStringLiteral(" WHERE LfdNr=?");
            const core::WriteResult neu = s.anlegen(dm(), objekt);
            ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
            const qint64 nr = neu.key;
            // Taken before the other workstation writes; it supplies the expected field A for the
            // pass in which nothing happens meanwhile.
            const core::Record alt = core::Record::fromRow(*conn().first(sel, {nr}));
            // the window opens the row for a change
            const core::GelesenerSatz g = s.tabelle == QLatin1String("VAKO032")
                                              ? FlurstueckVW(dm()).gelesen(nr)
                                              : gelesenerEintrag(dm(), QLatin1String(s.tabelle), int(nr), QStringLiteral("Der Satz"));
            // g holds the row as first read and the name put into the refusal text. It must be
            // taken before the UPDATE below, otherwise the foreign change would already be part of
            // it and no conflict could show.
            ASSERT_FALSE(g.leer());
            if (was != Inzwischen::Nichts) {
                // A second workstation with the same connection parameters. Its plain UPDATE sets
                // one field and no stamp, as the test needs only the changed value.
                const auto zweiter = testsupport::workstation(conn().params());
                const char* feld = was == Inzwischen::FeldA ? s.feldA : s.feldB;
                const QVariant wert = was == Inzwischen::FeldA ? s.aNeu : s.bAnders;
                zweiter->db().execute(QStringLiteral("UPDATE ") + QLatin1String(s.tabelle) + QStringLiteral(" SET ") + QLatin1String(feld) +
                                          QStringLiteral("=? WHERE LfdNr=?"),
                                      {wert, nr});
            }
            // Read after the other workstation's write and before the window's save, so that an
            // equal AendDat afterwards shows that the refused save left the stamp alone.
            const core::Record vorher = core::Record::fromRow(*conn().first(sel, {nr}));
            const core::WriteResult r = s.speichere(dm(), objekt, nr, g, str(s.bFenster));
            const core::Record jetzt = core::Record::fromRow(*conn().first(sel, {nr}));
            const auto zahlOderText = [](const QVariant& v) {
                return (v.toString().toDouble() != 0 ? QString::number(v.toDouble()) : v.toString()).toStdString();
            };
            // For the counter: 480 was read, the other workstation wrote 490 and the window wants
            // 500. Both differ from what was read, so the save refuses and 490 stays.
            if (was == Inzwischen::FeldBAnders) {
                EXPECT_TRUE(r.isRefused()) << "saved over the other workstation's " << s.feldB << ": " << r.message.toStdString();
                EXPECT_EQ(r.message.toStdString(), core::kInzwischenGeaendert.arg(g.name).toStdString());
                EXPECT_EQ(zahlOderText(jetzt.value(QLatin1String(s.feldB))), zahlOderText(s.bAnders)) << "the other workstation's value stays";
                EXPECT_EQ(jetzt.value(QStringLiteral("AendDat")).toString().toStdString(), vorher.value(QStringLiteral("AendDat")).toString().toStdString())
                    << "nothing written";
            } else {
                ASSERT_TRUE(r.ok()) << r.message.toStdString();
                EXPECT_EQ(zahlOderText(jetzt.value(QLatin1String(s.feldB))), zahlOderText(s.bFenster)) << "the window's change is saved";
                // If field A was changed meanwhile it must show aNeu, otherwise its value from
                // before, since a save of field B may not disturb it.
                const QVariant a = was == Inzwischen::FeldA ? s.aNeu : alt.value(QLatin1String(s.feldA));
                EXPECT_EQ(zahlOderText(jetzt.value(QLatin1String(s.feldA))), zahlOderText(a))
                    << "the other workstation's " << s.feldA << " was written over";
            }
        }
    }
}

// An object's description lines, one row per kind: the same rule over the kinds.
TEST_F(GelesenSpeichern, AnObjectsDescriptionKeepsALineAnotherWorkstationWroteMeanwhile) {
    // Each pass starts from mass 10 and remark alt, and the window sets the mass to 12. ORBem is
    // the line behind reinigungBem and OMass the one behind mass: changing the first to geölt does
    // not collide, changing the second to 11 does, so there the 12 is refused.
    const struct {
        const char* name;
        const char* art;   // the kind another workstation changes meanwhile; none: nothing
        const char* text;
        bool gespeichert;
        const char* mass, *bem;   // afterwards
    } faelle[] = {
        {"other line meanwhile", "ORBem", "geölt", true, "12", "geölt"},
        {"same line both ways", "OMass", "11", false, "11", "alt"},
        {"nothing meanwhile", nullptr, nullptr, true, "12", "alt"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The passes all use object 2, so lines of the pass before would otherwise still be there.
        conn().execute("DELETE FROM VAKO018");
        ObjektBeschreibung b;
        b.zeilen = {QStringLiteral("Holz")};
        b.mass = QStringLiteral("10");
        b.reinigungBem = QStringLiteral("alt");
        // b.gelesen is not set here: this lays down the starting lines and has no earlier state to
        // compare with.
        Schreib_ObjektBeschreibung(dm(), 2, QStringLiteral("Wasserspiel"), b);
        // the page loads the lines
        ObjektBeschreibung seite = ladeObjektBeschreibung(dm(), 2);
        // The copy is made before the assignment, so it does not point to itself, and before the
        // mass is set to 12. A copy taken later would hold 12 as well, and the change would go
        // unnoticed.
        seite.gelesen = std::make_shared<const ObjektBeschreibung>(seite);
        if (f.art) {
            const auto zweiter = testsupport::workstation(conn().params());
            // SA picks the line of one kind, so the other lines of object 2 keep their text. The
            // new text is decoded as UTF-8 because of the ö.
            zweiter->db().execute(QStringLiteral("UPDATE VAKO018 SET Text=? WHERE LfdNr_VAKO010=? AND SA=?"),
                                  {QString::fromUtf8(f.text), 2, QString::fromLatin1(f.art)});
        }
        seite.mass = QStringLiteral("12");
        // The save's own return value is not used; a refusal shows in the result that guardWrite
        // gives back.
        const core::WriteResult r = core::guardWrite([&] {
            Schreib_ObjektBeschreibung(dm(), 2, QStringLiteral("Wasserspiel"), seite);
            return core::WriteResult::saved();
        });
        EXPECT_EQ(r.ok(), f.gespeichert) << r.message.toStdString();
        if (!f.gespeichert) { EXPECT_EQ(r.message.toStdString(), core::kInzwischenGeaendert.arg(QStringLiteral("Die Objektbeschreibung")).toStdString()); }
        // Loaded again because seite keeps its 12 even when the save was refused.
        const ObjektBeschreibung jetzt = ladeObjektBeschreibung(dm(), 2);
        EXPECT_EQ(jetzt.mass.toStdString(), f.mass);
        EXPECT_EQ(jetzt.reinigungBem.toStdString(), f.bem) << "the other workstation's line stays";
        // Nobody changed the list, so it has to survive in each case, the refused one included.
        EXPECT_EQ(jetzt.zeilen, QStringList{QStringLiteral("Holz")});
    }
}
