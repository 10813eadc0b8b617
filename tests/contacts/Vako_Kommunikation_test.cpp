/*
 * Checks the list of kind and value pairs that kommUebersicht builds for a contact. A heading and
 * the telephone come first, then those other fields of VAKO001 that are not empty, then a second
 * heading with the rows of msJYMI45A2 for that contact. The tests insert contacts and old entries,
 * turn the result into text and compare it with the expected list.
 */
#include "contacts/Vako_Kommunikation.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using contacts::KommZeile;
using contacts::kommUebersicht;

namespace {

const KommZeile kHaupt{">>> Haupt-Eintragungen", "<<<<<<<<<<<<<"};
const KommZeile kAlt{">>> alte JYM:", "<<<<<<<<<<<<<"};

// Flattens a list to one "kind|value" line per row, so that a failed comparison prints both lists
// readably.
QString text(const QList<KommZeile>& z) {
    QStringList out;
    for (const KommZeile& k : z) out << k.art + "|" + k.inhalt;
    return out.join("\n");
}

class Kommunikation : public testsupport::VakoDbTest {
protected:
    // The given fields are laid over a minimal row and can replace its defaults. A field not given
    // stays unset, which differs from one given as an empty text.
    void kontakt(int lfdNr, const core::Record& felder) {
        core::Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"SuchName", "K"}};
        for (const QString& f : felder.fields()) r.set(f, felder.value(f));
        core::insertRecord(conn(), "VAKO001", r);
    }
    void alt(int anr, const QString& art, const QString& inhalt) {
        conn().execute("INSERT INTO msJYMI45A2 (ANr, Bezeichnung, Inhalt) VALUES (?,?,?)", {anr, art, inhalt});
    }
    platform::ScriptedMessages msgs_;
};

TEST_F(Kommunikation, FieldsThatAreSetFollowTheTelephoneInTheirOrder) {
    struct Fall {
        const char* name;
        core::Record felder;
        QList<KommZeile> erwartet;
    };
    const Fall faelle[] = {
        {"telephone only", {{"Telefon", "0228 123"}}, {kHaupt, {"Telefon", "0228 123"}, kAlt}},
        {"empty fax and mobile, e-mail set",
         {{"Telefon", "0228 123"}, {"Telefax", ""}, {"Mobil", ""}, {"EMail", "info@sandkasten.de"}},
         {kHaupt, {"Telefon", "0228 123"}, {"EMail", "info@sandkasten.de"}, kAlt}},
        {"empty telephone still shown", {{"Telefon", ""}, {"WWW", "www.sandkasten.de"}},
         {kHaupt, {"Telefon", ""}, {"WWW", "www.sandkasten.de"}, kAlt}},
        {"all fields",
         {{"Telefon", "1"}, {"Telefax", "2"}, {"Mobil", "3"}, {"EMail", "4"}, {"WWW", "5"}},
         {kHaupt, {"Telefon", "1"}, {"Telefax", "2"}, {"Mobil", "3"}, {"EMail", "4"}, {"WWW", "5"}, kAlt}},
    };
    // A new contact number per case keeps the rows of earlier cases out of the result.
    int lfdNr = 0;
    for (const Fall& f : faelle) {
        kontakt(++lfdNr, f.felder);
        EXPECT_EQ(text(kommUebersicht(dm(), lfdNr)), text(f.erwartet)) << f.name;
    }
    // No contact has the number 99. The result is still the full frame with an empty telephone,
    // not an empty list.
    EXPECT_EQ(text(kommUebersicht(dm(), 99)), text({kHaupt, {"Telefon", ""}, kAlt})) << "unknown contact";
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

TEST_F(Kommunikation, LegacyEntriesOfTheContactFollowTheirHeading) {
    kontakt(5, {{"Telefon", "0228 123"}, {"Mobil", "0171 5"}});
    kontakt(6, {{"Telefon", "0228 6"}});
    alt(5, "Telefon privat", "0228 999");
    // Written between the two entries of contact 5, so a lookup that ignored ANr would show it in
    // the middle.
    alt(6, "Telefon", "fremder Kontakt");
    alt(5, "Fax alt", "0228 998");
    EXPECT_EQ(text(kommUebersicht(dm(), 5)),
              text({kHaupt, {"Telefon", "0228 123"}, {"Mobil", "0171 5"}, kAlt, {"Telefon privat", "0228 999"}, {"Fax alt", "0228 998"}}));
}

TEST_F(Kommunikation, WithoutTheLegacyTableOnlyItsHeadingShows) {
    kontakt(5, {{"Telefon", "0228 123"}});
    conn().exec("DROP TABLE msJYMI45A2");
    {
        db::Transaction t(conn());   // a caller's transaction stays usable
        EXPECT_EQ(text(kommUebersicht(dm(), 5)), text({kHaupt, {"Telefon", "0228 123"}, kAlt}));
        // On some databases a failed statement makes the rest of the transaction unusable. That
        // this update works and is still there after the commit shows that looking for the dropped
        // table did no such harm.
        conn().execute("UPDATE VAKO001 SET Telefax=? WHERE LfdNr=?", {"0228 5", 5});
        t.commit();
    }
    EXPECT_EQ(conn().first("SELECT Telefax FROM VAKO001 WHERE LfdNr=?", {5})->str("Telefax"), "0228 5");
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

} // namespace
