/*
 * Checks the selection logic behind the pickers without any window: searching classes, listing
 * their entries and turning the chosen rows into a result. The fixture fills the template and
 * class tables, a picker object queries them through dm(), and the rows it returns are handed back
 * to uebernehmen or doppelklick. Those calls get references or pointers into the row lists, so a
 * list has to stay alive until the result is built.
 */
#include "findings/Befund_Auswahl.h"
#include "findings/OKlasse_Auswahl.h"
#include "findings/Sea_PrfObj.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace findings;
using core::Record;

namespace {

// Reads one column in row order, so comparing with a literal list checks content, count and
// sorting together.
QStringList spalte(const db::Rows& rows, const char* col) {
    QStringList out;
    for (const db::Row& r : rows) out << r.str(QLatin1String(col));
    return out;
}

// Template catalogue: classes "Überdachung" and "Schaukel" (tenant 1), templates of both, one of another
// tenant; object classes: main class "Schaukel" with three sub-classes, main class "Wippe" alone.
class Auswahl : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // inserts would still run after a failed preparation.
        if (HasFatalFailure()) return;
        v030(1, 1, "Überdachung", "", 0);
        v030(2, 2, "Schaukel", "", 0);
        v030(3, 2, "Schaukel", "Kette verschlissen", 1, "Ketten verschlissen", "Die Ketten sind verschlissen.");
        v030(4, 2, "Schaukel", "Sitz gebrochen", 1);
        v030(5, 1, "Überdachung", "Dach undicht", 1);
        v030(6, 6, "Schaukel", "Fremd", 1, "", "", 2);
        v033(10, 10, "Schaukel");
        v033(11, 10, "Nestschaukel");
        v033(12, 10, "Doppelschaukel");
        v033(13, 10, "Kleinkindschaukel");
        v033(20, 20, "Wippe");
    }
    // Leaving out bezM and langM gives a template without plural texts. Langtext1 is built from
    // bez, so row 4 holds "Lang Sitz gebrochen".
    void v030(int lfdNr, int gruppe, const QString& klasse, const QString& bez, int befund, const QString& bezM = {},
              const QString& langM = {}, int mandant = 1) {
        core::insertRecord(conn(), "VAKO030",
                           Record{{"Mandant", mandant}, {"LfdNr", lfdNr}, {"Gruppe", gruppe}, {"ObjektKlasse", klasse},
                                  {"ObjektBezeichnung", bez}, {"ObjektBezeichnungM", bezM}, {"Langtext1", "Lang " + bez},
                                  {"LangtextM", langM}, {"Befund", befund}});
    }
    void v033(int lfdNr, int gruppe, const QString& klasse) {
        core::insertRecord(conn(), "VAKO033", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", gruppe}, {"Klasse", klasse}});
    }
};

TEST_F(Auswahl, ClassSearchIgnoresCaseUmlautsIncludedAndAllListsEveryClass) {
    BefundAuswahl b(dm(), true);
    EXPECT_EQ(spalte(b.klassen("über", false), "ObjektKlasse"), QStringList{"Überdachung"});
    EXPECT_EQ(spalte(b.klassen("über", true), "ObjektKlasse"), (QStringList{"Schaukel", "Überdachung"}));
    OKlasseAuswahl o(dm());
    EXPECT_EQ(spalte(o.hauptklassen("SCHAUK", false), "Klasse"), QStringList{"Schaukel"}) << "main classes only";
    EXPECT_EQ(spalte(o.hauptklassen("SCHAUK", true), "Klasse"), (QStringList{"Schaukel", "Wippe"}));
}

TEST_F(Auswahl, FindingModeTakesTheTemplatesPluralFallsBackToSingular) {
    BefundAuswahl b(dm(), true);
    const db::Rows e = b.eintraege("Schaukel");
    // "Fremd" belongs to tenant 2 and is expected all the same: finding mode lists templates
    // across tenants, while class row 2 with Befund 0 is left out.
    ASSERT_EQ(spalte(e, "ObjektBezeichnung"), (QStringList{"Fremd", "Kette verschlissen", "Sitz gebrochen"}));
    // The entries are sorted by text, so index 1 is "Kette verschlissen" with plural texts and
    // index 2 is "Sitz gebrochen" without them.
    BefundAuswahlErgebnis r = b.uebernehmen(nullptr, &e.at(1), true, false);
    EXPECT_EQ(r.ueb_BefundKText, "Ketten verschlissen");
    EXPECT_EQ(r.ueb_BefundLText, "Die Ketten sind verschlissen.");
    r = b.uebernehmen(nullptr, &e.at(2), true, false);
    EXPECT_EQ(r.ueb_BefundKText, "Sitz gebrochen") << "no plural text: the singular";
    EXPECT_EQ(r.ueb_BefundLText, "Lang Sitz gebrochen");
    EXPECT_TRUE(b.eintraege("").isEmpty());
}

TEST_F(Auswahl, ClassModeReturnsTheClassOrTheEntryClickedLast) {
    BefundAuswahl b(dm(), false);
    const db::Rows k = b.klassen("", false);
    const db::Row& schaukel = k.at(0);
    const db::Rows e = b.eintraege("Schaukel");
    ASSERT_EQ(e.size(), 1) << "the tenant's class rows";
    BefundAuswahlErgebnis r = b.uebernehmen(&schaukel, &e.at(0), false, true);
    EXPECT_EQ(r.ueb_ObjektKlasse, "Schaukel");
    // Class row 2 has an empty ObjektBezeichnung, so the class name stands in for it.
    EXPECT_EQ(r.ueb_ObjektBez, "Schaukel");
    EXPECT_EQ(r.ueb_ObjLfdnr, 2);
    r = b.uebernehmen(&schaukel, nullptr, false, false);
    EXPECT_EQ(r.ueb_ObjLfdnr, 2) << "without entries the class";
}

TEST_F(Auswahl, ClassPickerResults) {
    OKlasseAuswahl o(dm());
    const db::Rows haupt = o.hauptklassen("", false);
    const db::Row& schaukel = haupt.at(0);
    const db::Row& wippe = haupt.at(1);
    const db::Rows unter = o.unterklassen(10);
    ASSERT_EQ(spalte(unter, "Klasse"), (QStringList{"Doppelschaukel", "Kleinkindschaukel", "Nestschaukel"}));

    // With false, true the main class wins even though a sub-class row is passed along; the call
    // further down with true, false takes the sub-class row instead.
    OKlasseErgebnis r = OKlasseAuswahl::uebernehmen(schaukel, unter, &unter.at(0), false, true);
    EXPECT_EQ(r.ueb_OKText, "Schaukel");
    EXPECT_EQ(r.ueb_UKText, "Schaukel") << "the main class chosen: its text in both";
    EXPECT_EQ(r.ueb_KlasseLfdnr, 10);
    // Texts and numbers run in parallel, the main class first and then the sub-classes by name.
    // "Nestschaukel" sorts last, which puts its number 11 behind 12 and 13.
    EXPECT_EQ(r.li_uebtext, (QStringList{"Schaukel", "Doppelschaukel", "Kleinkindschaukel", "Nestschaukel"}));
    EXPECT_EQ(r.li_ueblfdnr, (QList<int>{10, 12, 13, 11}));

    r = OKlasseAuswahl::uebernehmen(schaukel, unter, &unter.at(2), true, false);
    EXPECT_EQ(r.ueb_UKText, "Nestschaukel");
    EXPECT_EQ(r.ueb_KlasseLfdnr, 11);
    EXPECT_TRUE(r.li_uebtext.isEmpty());

    // The flags are those of a sub-class choice, but without a row to take the number falls back
    // to main class 20.
    r = OKlasseAuswahl::uebernehmen(wippe, {}, nullptr, true, false);
    EXPECT_EQ(r.ueb_UKText, "") << "no sub-classes";
    EXPECT_EQ(r.ueb_KlasseLfdnr, 20);
}

TEST_F(Auswahl, TreePickerFiltersByClassAndDoubleClickFallsBackPerText) {
    SeaPrfObj s(dm());
    EXPECT_EQ(spalte(s.vorlagen("dach", true), "ObjektBezeichnung"), QStringList{"Dach undicht"});
    // With false the search text has no effect: templates 3, 4 and 5 remain, since 1 and 2 are
    // class rows and 6 belongs to tenant 2.
    EXPECT_EQ(s.vorlagen("dach", false).size(), 3) << "the tenant's templates";
    const db::Rows v = s.vorlagen("", true);
    const db::Row& kette = v.at(0);
    EXPECT_EQ(SeaPrfObj::uebernehmen(kette, true).kurz, "Ketten verschlissen");
    EXPECT_EQ(SeaPrfObj::doppelklick(v.at(1), true).kurz, "Sitz gebrochen");
    EXPECT_EQ(SeaPrfObj::doppelklick(v.at(1), true).lang, "Lang Sitz gebrochen");
}

} // namespace
