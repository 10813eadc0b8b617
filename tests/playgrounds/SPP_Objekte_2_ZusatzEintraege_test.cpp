/*
 * Checks how extra entries are stored, without a window. speichereZusatzEintrag validates an entry
 * and writes it to VAKO009, zusatzEintraegeAbfrage builds the list for one object, and
 * Delete_VAKO009 marks an entry as deleted. The fixture provides an active customer, a second
 * address and three objects, and its helpers work on the swing unless told otherwise. A refused
 * entry must leave no row and a deleted one must keep its row, so the tests look at the bare table
 * besides the list.
 */
#include "playgrounds/SPP_Objekte_2_ZusatzEintraege.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace playgrounds;
using core::Modus;
using core::Record;

namespace {

class ZusatzEintraege : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlLfdNr001 = 5;   // the active customer
        // Address 5 is the customer, 8 the firm the entries refer to. Their towns differ, so a
        // list joined with the wrong one would show Kassel instead of Fulda.
        core::insertRecord(conn(), "VAKO001", Record{{"LfdNr", 5}, {"SuchName", "STADT"}, {"Ort", "Kassel"}});
        core::insertRecord(conn(), "VAKO001", Record{{"LfdNr", 8}, {"SuchName", "HOLZBAU"}, {"Name4", "Zimmerei"},
                                                     {"Ort", "Fulda"}, {"Telefon", "0661 1234"}});
        for (const int n : {1, 2, 3})   // the playground, its swing and its slide
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", n}, {"Gruppe", 1}, {"ObjektArt", n == 1 ? 1 : 2},
                                                                {"LfdNr_VAKO001", 5}});
        schaukel.lfdNr = 2;
        schaukel.platz = 1;
        schaukel.objektArt = 2;
    }
    // Fills the fields of ZusatzEintrag by position: role, title, remark, date, address. An
    // address of 0 stands for none and is stored as NULL.
    static ZusatzEintrag eintrag(const QString& sa, const QDate& datum, int adresse = 8) {
        return {sa, "Holzbau Fulda", "Erstaufbau", datum, adresse};
    }
    // Reports a refused write with its message and goes on, since ASSERT cannot be used in a
    // function that returns a value.
    int neu(const ZusatzEintrag& e) {
        const core::WriteResult r = speichereZusatzEintrag(dm(), schaukel, Modus::Neu, 0, e);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return int(r.key);
    }
    // The query is built anew on each call and takes the tenant from dm(), so a changed GlMandant
    // takes effect at the next call.
    db::Rows liste(int objekt = 2) {
        const core::GridQuery q = zusatzEintraegeAbfrage(dm(), objekt);
        return conn().select(core::gridSql(q), q.binds);
    }
    // Counts deleted entries as well, so 0 shows that nothing was ever written.
    int anzahl() { return conn().scalar("SELECT COUNT(*) FROM VAKO009").toInt(); }

    ObjektBezug schaukel;
};

} // namespace

TEST_F(ZusatzEintraege, AnEntryKeepsItsPickedAddressAndTheListShowsThatAddressNewestFirst) {
    // The dates are entered as 2020, 2023, 2019, neither rising nor falling, so the expected order
    // 2023, 2020, 2019 cannot come from the order of entry.
    const int alt = neu(eintrag("Hersteller", QDate(2020, 5, 1)));
    // This entry has no address and must still be listed. An inner join with the addresses would
    // drop it and leave two rows instead of three.
    const int jung = neu(eintrag("Lieferant", QDate(2023, 2, 1), 0));
    neu(eintrag("Planung", QDate(2019, 1, 1)));
    // The slide gets an entry dated 2024, which would head the list if the query did not keep to
    // one object.
    ObjektBezug rutsche = schaukel;
    rutsche.lfdNr = 3;
    ASSERT_TRUE(speichereZusatzEintrag(dm(), rutsche, Modus::Neu, 0, eintrag("Planung", QDate(2024, 1, 1))).ok());

    const db::Row r = *conn().first("SELECT * FROM VAKO009 WHERE LfdNr=?", {alt});
    EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 8) << "the picked address, not the active customer";
    EXPECT_EQ(r.toInt("KdNr"), 5);
    EXPECT_EQ(r.toInt("Gruppe_VAKO010"), 1);
    EXPECT_EQ(r.toInt("Mandant"), 1);
    EXPECT_EQ(r.str("ErstKenn"), "1");
    EXPECT_TRUE(conn().first("SELECT * FROM VAKO009 WHERE LfdNr=?", {jung})->isNull("LfdNr_VAKO001")) << "no address picked";

    const db::Rows l = liste();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l.at(0).toInt("lfdnr"), jung);
    EXPECT_EQ(l.at(1).str("name4"), "Zimmerei");
    EXPECT_EQ(l.at(1).str("ort"), "Fulda");
    EXPECT_EQ(l.at(1).str("telefon"), "0661 1234");
    EXPECT_EQ(l.at(2).str("sa"), "Planung");

    dm().GlMandant = "2";
    EXPECT_TRUE(liste().isEmpty()) << "another tenant's entries";
}

TEST_F(ZusatzEintraege, ChangingAnEntryWritesItsFieldsAndStampsTheChange) {
    const int nr = neu(eintrag("Hersteller", QDate(2020, 5, 1)));
    // Role, date, address and remark all differ from what neu stored, so a field left out of the
    // update would show.
    ZusatzEintrag e = eintrag("Überholung", QDate(2022, 6, 30), 5);
    e.bemerkung = "Seile";
    ASSERT_TRUE(speichereZusatzEintrag(dm(), schaukel, Modus::Aendern, nr, e).ok());
    const db::Row r = *conn().first("SELECT * FROM VAKO009 WHERE LfdNr=?", {nr});
    EXPECT_EQ(r.str("SA"), "Überholung");
    EXPECT_EQ(r.date("Datum"), QDate(2022, 6, 30));
    EXPECT_EQ(r.str("Bemerkung"), "Seile");
    EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 5);
    EXPECT_EQ(r.str("AendKenn"), "1");
    // Still one row: the change went into the existing entry and did not add a second.
    EXPECT_EQ(anzahl(), 1);
}

TEST_F(ZusatzEintraege, AnIncompleteEntryNamesTheLastMissingItemAndWritesNothing) {
    // If several items are missing, the message names one of them: the role wins over the title in
    // the first row, the date over the title in the second. A title of one blank counts as
    // missing, and so does the date 31 December 1899.
    const struct {
        ZusatzEintrag e;
        const char* fehlt;
        const char* feld;
    } faelle[] = {
        {{"", "", "", QDate(2020, 1, 1), 0}, "Es fehlt die Angabe der Adressart", "SA"},
        {{"Planung", "", "", QDate(), 0}, "Es fehlt die Datumsangabe", "Datum"},
        {{"Planung", "X", "", QDate(1899, 12, 31), 0}, "Es fehlt die Datumsangabe", "Datum"},
        {{"Planung", " ", "", QDate(2020, 1, 1), 0}, "Es fehlt die Angabe zur Bezeichnung", "TreeTitle"},
    };
    for (const auto& f : faelle) {
        const core::WriteResult r = speichereZusatzEintrag(dm(), schaukel, Modus::Neu, 0, f.e);
        ASSERT_TRUE(r.isRefused()) << f.fehlt;
        EXPECT_EQ(r.message, QString("Unvollständige Eingabe:\r\n\r\n") + f.fehlt + "\r\n\r\nBitte vervollständigen Sie Ihre Eingabe.");
        EXPECT_EQ(r.field, f.feld);
    }
    // One day after the refused date above, 1 January 1900 is accepted; an empty text means that
    // there is no objection.
    EXPECT_TRUE(Plausi_VAKO009(eintrag("Planung", QDate(1900, 1, 1))).isEmpty());
    ObjektBezug extern_ = schaukel;
    extern_.externeDb = true;
    // The entry itself is complete, so the refusal is due to externeDb.
    EXPECT_TRUE(speichereZusatzEintrag(dm(), extern_, Modus::Neu, 0, eintrag("Planung", QDate(2020, 1, 1))).isRefused());
    EXPECT_EQ(anzahl(), 0);
}

TEST_F(ZusatzEintraege, ADeletedEntryLeavesTheListAndIsKept) {
    const int nr = neu(eintrag("Hersteller", QDate(2020, 5, 1), 0));   // no address: deleting goes by the entry
    neu(eintrag("Planung", QDate(2021, 5, 1)));
    ASSERT_TRUE(Delete_VAKO009(dm(), schaukel, nr).ok());
    const db::Rows l = liste();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l.at(0).str("sa"), "Planung");
    // The entry is read from the table by its number, because the list no longer contains it.
    const db::Row r = *conn().first("SELECT * FROM VAKO009 WHERE LfdNr=?", {nr});
    EXPECT_FALSE(r.isNull("LoeDat"));
    EXPECT_EQ(r.str("LoeKenn"), "1");

    // Number 0 means that no entry was chosen and has a message of its own, whereas 99 is a number
    // without a row and is reported as a failed deletion.
    EXPECT_EQ(Delete_VAKO009(dm(), schaukel, 0).message, kKeinZusatzZumLoeschen);
    EXPECT_EQ(Delete_VAKO009(dm(), schaukel, 99).message, kZusatzLoeschFehler) << "an entry that is gone";
    EXPECT_EQ(zusatzLoeschFrage("Planung", "Holzbau"),
              "Frage zum LÖSCHEN:\r\n\r\nWollen den Datensatz: \r\n> Planung\r\n> Holzbau\r\nwirklich LÖSCHEN?");
}
