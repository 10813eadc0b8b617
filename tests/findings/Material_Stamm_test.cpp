/*
 * Checks the material classes of VAKO058 through MaterialStamm, without a window: listing, usage,
 * creating, renaming and deleting, and what a deletion does to the entries and documents linked to
 * a class. Deleting takes two steps: loeschung() prepares the question, and loeschen() carries out
 * what it is handed. The Material fixture supplies the rows; one derived fixture runs deletions in
 * either catalogue, the other lets two workstations delete and write at the same time. Results are
 * mostly judged by the numbers left in the table and by links that no longer lead anywhere.
 */
#include "findings/Material_Stamm.h"

#include "contacts/VAKO_Kartei.h"
#include "core/a_VAKO_Listen.h"
#include "documents/A_DokuVW.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "findings/Objekt_Befund_Stamm.h"
#include "findings/SPP_Objekte_Stamm.h"
#include "support/Files.h"
#include "support/OrphanCheck.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using namespace findings;
using core::Record;

namespace {

// A fixed moment handed to the write calls keeps the tests independent of the clock.
const QDateTime kJetzt(QDate(2024, 6, 3), QTime(9, 30));

// Main class 10 "Holz" with sub-classes 11 "Lärche" and 12 "Eiche"; main class 20 "Metall" alone; entry 5 of
// another family of the code list carries Gruppe 10 too. Object class 10 exists and an object uses it.
class Material : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        klasse(10, 10, "Holz");
        klasse(11, 10, "Lärche");
        klasse(12, 10, "Eiche");
        klasse(20, 20, "Metall");
        // A deletion that went by Gruppe alone would take this row along with Holz; SA and Abk are
        // what tell it apart.
        core::insertRecord(conn(), "VAKO058", Record{{"LfdNr", 5}, {"Gruppe", 10}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"Bezeichnung", "HU"}});
        core::insertRecord(conn(), "VAKO033", Record{{"LfdNr", 10}, {"Gruppe", 10}, {"Klasse", "Schaukel"}});
        // Object 2 refers to object class 10, the number Holz has too, so a usage query that mixed
        // the two catalogues would return it.
        for (auto [nr, gr, kl] : {std::tuple{1, 1, 0}, {2, 1, 10}})
            core::insertRecord(conn(), "VAKO010", Record{{"LfdNr", nr}, {"Gruppe", gr}, {"ObjektKlassenId", kl}, {"ObjektBezeichnung", "O"}});
    }
    // Equal nr and gruppe make a main class, different ones a sub-class of gruppe. Nothing checks
    // that the main class exists, so it is inserted first.
    void klasse(int nr, int gruppe, const QString& name) {
        core::insertRecord(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"SA", "M"}, {"Abk", "MATERIAL"},
                                                     {"Bezeichnung", name}});
    }
    // Reads the whole code list, not just the materials, so entry 5 belongs in each expected list.
    // The sort order makes the comparison exact.
    QList<int> nummern() {
        QList<int> out;
        for (const db::Row& r : conn().select("SELECT LfdNr FROM VAKO058 ORDER BY LfdNr")) out << r.toInt("LfdNr");
        return out;
    }
    // Constructed together with the fixture, so before SetUp has inserted any rows.
    MaterialStamm stamm_{dm()};
};

TEST_F(Material, AMainClassCountsAndTakesItsTwoSubClasses) {
    const db::Rows h = stamm_.hauptklassen("");
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h.at(0).str("Bezeichnung"), "Holz");
    // With a usage of 0 the text reads "nicht verwendet"; the part about sub-classes is added for
    // Holz and left out for Metall, which has none.
    EXPECT_EQ(verwendungsZeile(true, h.at(0).toInt("AnzGruppe"), 0), "(Hauptklasse nicht verwendet, incl. 2 Unterklassen)");
    EXPECT_EQ(verwendungsZeile(true, h.at(1).toInt("AnzGruppe"), 0), "(Hauptklasse nicht verwendet)");
    // The capital Ä has to match the ä in "Lärche". SQLite's built-in LIKE ignores case for ASCII
    // letters only, so plain LIKE would not be enough there.
    EXPECT_EQ(stamm_.unterklassen(10, "lÄR").size(), 1) << "search in any case, umlauts included";

    const KlassenLoeschung l = stamm_.loeschung(10, true, "Holz");
    EXPECT_EQ(l.frage, "Frage zum LÖSCHEN:\r\n\r\nDie Klasse besitzt 2 Unterklassen\r\nund insgesamt 0 Stamm-Befunde\r\n\r\n"
                       "Sind Sie sich absolut sicher, die angewählte Klasse:\r\n\r\n>>>    Holz\r\n\r\nendgültig zu LÖSCHEN?");
    // Asking about Metall deletes nothing: class 20 is still there after Holz is gone. For a class
    // without sub-classes the question drops their line and goes straight to the count of
    // findings.
    EXPECT_TRUE(stamm_.loeschung(20, true, "Metall").frage.contains("Die Klasse besitzt 0 Stamm-Befunde\r\n\r\nSind"));
    ASSERT_TRUE(stamm_.loeschen(l, true).ok());
    EXPECT_EQ(nummern(), (QList<int>{5, 20})) << "the other family's entry with the same Gruppe stays";
}

TEST_F(Material, ASubClassGoesAloneAndAFailedDeletionLeavesEveryRow) {
    // With false only row 12 goes, although Holz and Lärche share its Gruppe 10.
    ASSERT_TRUE(stamm_.loeschen(stamm_.loeschung(12, false, "Eiche"), false).ok());
    EXPECT_EQ(nummern(), (QList<int>{5, 10, 11, 20}));
    // Preparing the deletion of a missing class still returns a value; it is loeschen() that
    // reports the failure.
    EXPECT_TRUE(stamm_.loeschen(stamm_.loeschung(12, false, "Eiche"), false).isFailed()) << "a class already gone is no success";

    // the sub-class's row refuses its deletion after the main class's row went
    if (conn().engine() == db::Engine::SQLite) {
        // ABORT undoes just the statement that failed. A main class row deleted by an earlier
        // statement comes back only if the whole transaction is rolled back, which is what the
        // test is after.
        conn().exec(testsupport::testaufbau("CREATE TRIGGER nein BEFORE DELETE ON VAKO058 WHEN OLD.LfdNr=11 BEGIN SELECT RAISE(ABORT,'nein'); END"));
    } else {
        // PostgreSQL needs a function for the trigger. It must return OLD for the other rows,
        // because a NULL from a BEFORE trigger would skip their deletion silently.
        conn().exec(testsupport::testaufbau("CREATE FUNCTION nein() RETURNS trigger AS $$ BEGIN IF OLD.lfdnr=11 THEN RAISE EXCEPTION 'nein'; END IF; "
                    "RETURN OLD; END $$ LANGUAGE plpgsql"));
        conn().exec("CREATE TRIGGER nein BEFORE DELETE ON VAKO058 FOR EACH ROW EXECUTE FUNCTION nein()");
    }
    const core::WriteResult r = stamm_.loeschen(stamm_.loeschung(10, true, "Holz"), true);
    ASSERT_TRUE(r.isFailed());
    // The caller gets the fixed message, not the text raised by the trigger.
    EXPECT_EQ(r.message, kLoeschKlasseFehler);
    // Eiche went at the start of the test; of the rest not one row is missing, so Holz is back
    // although its own deletion had gone through.
    EXPECT_EQ(nummern(), (QList<int>{5, 10, 11, 20}));
}

TEST_F(Material, NewAndChangedClassesKeepQuotesAndTheirGroup) {
    // Group 0 asks for a main class, which then carries its own number, 21, as Gruppe. Passing 10
    // instead files the class below Holz.
    const core::WriteResult h = stamm_.neueKlasse(0, "Kunststoff d'Or", "kurz 'x'", "lang", kJetzt);
    ASSERT_TRUE(h.ok()) << h.message.toStdString();
    EXPECT_EQ(h.key, 21) << "the highest number of the whole code list plus one";
    const core::WriteResult u = stamm_.neueKlasse(10, "Buche", "", "", kJetzt);
    ASSERT_TRUE(u.ok());
    const db::Row n = *conn().first("SELECT * FROM VAKO058 WHERE LfdNr=?", {21});
    EXPECT_EQ(n.toInt("Gruppe"), 21);
    EXPECT_EQ(n.str("Bezeichnung"), "Kunststoff d'Or");
    // Joined so that one comparison covers both columns: "M" and "MATERIAL".
    EXPECT_EQ(n.str("SA") + n.str("Abk"), "MMATERIAL");
    EXPECT_EQ(n.str("ErstKenn"), dm().GlNKz);
    EXPECT_EQ(conn().scalar("SELECT Gruppe FROM VAKO058 WHERE LfdNr=?", {u.key}).toInt(), 10);

    ASSERT_TRUE(stamm_.klasseAendern(11, "Lärche's", "k", "l", kJetzt).ok());
    EXPECT_EQ(conn().scalar("SELECT Bezeichnung FROM VAKO058 WHERE LfdNr=?", {11}).toString(), "Lärche's");
    // Two spaces count as no name. Such input is refused, whereas a change to a class that no
    // longer exists, further down, is a failure.
    EXPECT_TRUE(stamm_.neueKlasse(0, "  ", "", "", kJetzt).isRefused());
    EXPECT_EQ(stamm_.klasseAendern(11, "", "", "", kJetzt).message,
              "Eingabe-FEHLER:\r\n\r\nEs ist keine Klassenbezeichnung eingegeben!");
    EXPECT_TRUE(stamm_.klasseAendern(99, "weg", "", "", kJetzt).isFailed()) << "a class deleted meanwhile is not reported saved";
}

TEST_F(Material, NoObjectCountsAsUsingAMaterial) {
    // The query comes as text with its bind values, so the test can run it directly. Object 2 must
    // not turn up in it.
    const core::GridQuery q = stamm_.verwendungAbfrage();
    EXPECT_TRUE(conn().select(q.sql, q.binds).isEmpty()) << "object class 10 is no material 10";
    QTemporaryDir dir;
    // The export goes to a temporary directory that is removed with dir at the end of the test.
    dm().paths.sDatExpDir = dir.path();
    QString pfad;
    ASSERT_TRUE(stamm_.exportVerwendung("Holz massiv", &pfad).ok());
    // The space in "Holz massiv" is dropped from the file name.
    EXPECT_TRUE(pfad.endsWith("Verwendung_Holzmassiv.csv"));
    QFile f(QDir(dir.path()).filePath("Verwendung_Holzmassiv.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Without any usage the header line is all there is. The file is opened without text mode, so
    // the \r\n is compared as written.
    EXPECT_EQ(f.readAll(), "ObjektId;Platz;Objekt;Abmass;Flaeche;raum;Gewicht;Maschinell\r\n");
}

// Material sub-class 11 and object-catalogue class 11 share their number; each has a record-card entry and
// a document under it (the material document's marker in another case, as the reads ignore case). Deleting
// one catalogue's class lets go of its own entries only: a later class with the number shows none of them.
struct Loeschfall {
    const char* name;
    bool material;   // a material class is deleted, else the object-catalogue class 11
    bool haupt;      // the material main class 10 with its group
    bool materialFrei, objektFrei;   // whose entries and documents lose their link
};

// GoogleTest finds this by argument type and prints the case name in failures instead of the bytes
// of the struct.
void PrintTo(const Loeschfall& f, std::ostream* os) { *os << f.name; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second Test base
// beside the one Material already has.
class MaterialLoeschung : public Material, public ::testing::WithParamInterface<Loeschfall> {};

TEST_P(MaterialLoeschung, EachCatalogueLetsGoOfItsOwnEntriesOnly) {
    const Loeschfall& f = GetParam();
    // The object catalogue's class 11 has to exist, as the last case deletes it. In both tables
    // below, row 1 belongs to the material and row 2 to the object catalogue.
    core::insertRecord(conn(), "VAKO030", Record{{"Mandant", 1}, {"LfdNr", 11}, {"Gruppe", 11}, {"TreeImageIndex", 1}, {"Befund", 0}});
    core::insertRecord(conn(), "VAKO011", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO030", 11}, {"Zuordnung1", "MATERIAL"}});
    core::insertRecord(conn(), "VAKO011", Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO030", 11}});
    core::insertRecord(conn(), "VAKO091", Record{{"LfdNr", 1}, {"LfdNr_VAKO030", 11}, {"Zuordnung1", "Material"}});
    core::insertRecord(conn(), "VAKO091", Record{{"LfdNr", 2}, {"LfdNr_VAKO030", 11}, {"Zuordnung1", ""}});
    // Taken once all rows are in, so that what it reports afterwards comes from the deletion.
    const testsupport::OrphanCheck waisen(conn());

    // The main class case deletes 10 with its group, which includes 11; the sub-class case deletes
    // 11 itself. Either way the links to material 11 must be released.
    const core::WriteResult r = f.material ? stamm_.loeschen(stamm_.loeschung(f.haupt ? 10 : 11, f.haupt, "x"), f.haupt)
                                           : SPPObjekteStamm(dm()).loeschen(11);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(waisen.newOrphans(), QStringList());
    for (const char* tabelle : {"VAKO011", "VAKO091"}) {
        // A table name cannot be bound as a parameter, so it is put into the text; it comes from
        // the fixed list above.
        const QString sql = QStringLiteral("SELECT LfdNr_VAKO030 FROM %1 WHERE LfdNr=?").arg(tabelle);
        EXPECT_EQ(conn().scalar(sql, {1}).isNull(), f.materialFrei) << tabelle << " material";
        EXPECT_EQ(conn().scalar(sql, {2}).isNull(), f.objektFrei) << tabelle << " object catalogue";
        // An unlinked row and a deleted one could look alike in the two checks before; the count
        // of 2 shows the rows themselves were kept.
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabelle)).toInt(), 2) << tabelle << ": every row stays";
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, as they become part of
// the test names.
INSTANTIATE_TEST_SUITE_P(Faelle, MaterialLoeschung,
                         ::testing::Values(Loeschfall{"Unterklasse", true, false, true, false},
                                           Loeschfall{"HauptklasseMitGruppe", true, true, true, false},
                                           Loeschfall{"Objektkatalog", false, false, false, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- two workstations -----------------------------------------------------------------------------

// One workstation deletes main class 10 with its group while another writes under sub-class 11 (a new
// sub-class of 10, a document or a record-card entry filed for 11), the first holding its transaction
// open at the halt point. What was written first goes with the group or lets go of its link; what comes
// after the deletion finds its class gone. Nothing names a deleted class, whose number a later class takes.
enum class MaterialSchreiber { Unterklasse, Dokument, DokumentAendern, Kartei };

struct MaterialWettlaufFall {
    const char* name;
    MaterialSchreiber schreiber;
    bool loeschenZuerst;
    // Names the point where the first workstation pauses and the second starts. It has to lie on
    // the path of whichever goes first: "material.geloescht" when that is the deletion, otherwise
    // a point of the writer.
    const char* halt;
};

void PrintTo(const MaterialWettlaufFall& f, std::ostream* os) { *os << f.name; }

class MaterialWettlauf : public Material, public ::testing::WithParamInterface<MaterialWettlaufFall> {
protected:
    void SetUp() override {
        Material::SetUp();
        if (HasFatalFailure()) return;
        // the staff members the short signs of this workstation and of the one writing beside it stamp into documents
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt(), 2});
        ordner_ = dir_.filePath(QStringLiteral("Dokumente"));
        QDir().mkpath(ordner_);
        testsupport::writeFile(QDir(ordner_).filePath(documents::kMarkerDatei), "");
        quelle_ = dir_.filePath(QStringLiteral("zertifikat.pdf"));
        testsupport::writeFile(quelle_, "Zertifikat");
    }
    // The workstation is a parameter because the writer is first in some cases and second in
    // others. A new sub-class goes under 10; documents and entries are filed for 11.
    core::WriteResult schreibe(core::TDataModule01& w, MaterialSchreiber s) const {
        switch (s) {
        case MaterialSchreiber::Unterklasse: return MaterialStamm(w).neueKlasse(10, "Buche", "", "", kJetzt);
        case MaterialSchreiber::Dokument: w.paths.sDokDir = ordner_; return documents::dokumentAblegen(w, quelle_, dokument(11), kJetzt);
        // Needs dokument_ to hold an existing document, which the test files for class 20 at the
        // start of each round.
        case MaterialSchreiber::DokumentAendern: return documents::dokumentAendern(w, dokument_, dokument(11), kJetzt);
        case MaterialSchreiber::Kartei: {
            contacts::KKEingabe e;
            e.dokDat = kJetzt.date();
            e.sa = "INFO";
            e.text = "Lärche geliefert";
            e.lfdNr030 = 11;
            e.zuordnung = core::kZuordnungMaterial;
            return contacts::speichereEintrag(w, e, kJetzt);
        }
        }
        // No enumerator leads here; it gives the function a result after the switch, and one that
        // makes a test fail if it were reached.
        return core::WriteResult::failed("?");
    }
    // Called with 11 for what is written in the race and with 20 for the document that is to be
    // changed later.
    static documents::DokumentDaten dokument(int klasse) {
        documents::DokumentDaten d;
        d.dokArt = "Zertifikat";
        d.titel = "Lärche";
        d.u_030 = klasse;
        d.zuordnung = core::kZuordnungMaterial;
        return d;
    }
    QString ordner_, quelle_;
    int dokument_ = 0;   // filed for class 20, then linked to 11
};

TEST_P(MaterialWettlauf, NothingIsLeftUnderADeletedClass) {
    const MaterialWettlaufFall fall = GetParam();
    const auto ws = testsupport::workstation(conn().params());
    ASSERT_TRUE(ws);
    // The second round writes the same class numbers into the same database, so anything the first
    // round left linked to 10, 11 or 12 would now belong to the new classes.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        // the last round's document lets go of class 20 before the classes are written again
        if (dokument_ > 0) conn().execute("UPDATE VAKO091 SET LfdNr_VAKO030=NULL WHERE LfdNr=?", {dokument_});
        // Class 20 survives each round and would otherwise be inserted twice; entry 5 has another
        // SA and stays.
        conn().execute("DELETE FROM VAKO058 WHERE SA=?", {"M"});
        klasse(10, 10, "Holz");
        klasse(11, 10, "Lärche");
        klasse(12, 10, "Eiche");
        klasse(20, 20, "Metall");
        // Prepared before the other side writes, when the group has two sub-classes. A sub-class
        // added afterwards must still go with the group, so loeschen() cannot rely on the state
        // seen here.
        const KlassenLoeschung l = stamm_.loeschung(10, true, "Holz");
        if (fall.schreiber == MaterialSchreiber::DokumentAendern) {
            dm().paths.sDokDir = ordner_;
            const documents::AblageErgebnis a = documents::dokumentAblegen(dm(), quelle_, dokument(20), kJetzt);
            ASSERT_TRUE(a.ok()) << a.message.toStdString();
            // Just the case that changes a document sets this. In the others it stays 0, and the
            // release at the top of the round is skipped.
            dokument_ = int(a.key);
        }
        const testsupport::OrphanCheck waisen(conn());
        // Builds a MaterialStamm on the workstation passed in, as stamm_ is tied to dm() and would
        // delete over the wrong connection.
        const auto loeschen = [&](core::TDataModule01& w) { return MaterialStamm(w).loeschen(l, true); };
        const auto schreiben = [&](core::TDataModule01& w) { return schreibe(w, fall.schreiber); };
        // The second workstation gets whichever action does not come first.
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(),
                                           [&](core::TDataModule01& w) { return fall.loeschenZuerst ? schreiben(w) : loeschen(w); });
        // Must be set before the first action runs, or that action would pass its halt point with
        // nobody waiting to start.
        b.startetBei(fall.halt);
        const core::WriteResult erste = fall.loeschenZuerst ? loeschen(*ws) : schreiben(*ws);
        const core::WriteResult zweite = b.ende();
        // Looked at only after b has ended, so that a fatal failure here does not leave the test
        // while the other side is still working.
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        // If the halt point was not reached, the two actions did not overlap and the results below
        // would prove nothing about the race.
        ASSERT_TRUE(b.gestartet());
        if (fall.loeschenZuerst) EXPECT_TRUE(zweite.isFailed()) << "written under a deleted class";
        else EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        // The same list holds for both orders: a "Buche" written first is deleted with its group,
        // and one that comes after the deletion is not stored.
        EXPECT_EQ(nummern(), (QList<int>{5, 20})) << "only the other family's row and class 20 stay";
        EXPECT_TRUE(waisen.newOrphans().isEmpty()) << waisen.newOrphans().join(", ").toStdString();
    }
    ws->connection->close();
}

// Sub-class, document and record-card entry run in both orders; changing a document runs only
// after the deletion.
INSTANTIATE_TEST_SUITE_P(
    Faelle, MaterialWettlauf,
    ::testing::Values(MaterialWettlaufFall{"LoeschenDannUnterklasse", MaterialSchreiber::Unterklasse, true, "material.geloescht"},
                      MaterialWettlaufFall{"UnterklasseDannLoeschen", MaterialSchreiber::Unterklasse, false, "material.geschrieben"},
                      MaterialWettlaufFall{"LoeschenDannDokument", MaterialSchreiber::Dokument, true, "material.geloescht"},
                      MaterialWettlaufFall{"DokumentDannLoeschen", MaterialSchreiber::Dokument, false, "dokument.vorCommit"},
                      MaterialWettlaufFall{"LoeschenDannDokumentAendern", MaterialSchreiber::DokumentAendern, true, "material.geloescht"},
                      MaterialWettlaufFall{"LoeschenDannKartei", MaterialSchreiber::Kartei, true, "material.geloescht"},
                      MaterialWettlaufFall{"KarteiDannLoeschen", MaterialSchreiber::Kartei, false, "kartei.geschrieben"}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
