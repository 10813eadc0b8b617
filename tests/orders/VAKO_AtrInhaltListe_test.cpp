/*
 * Prints the content list of an order to a PDF and checks the text that comes out. The fixture
 * fills the company, object and address tables; each test adds its order with auftrag() and the
 * order's rows with inhalt(). These rows and the loading calls are tied together by tenant 1 and
 * order number 2024-00017, so order and content must be written before the list is loaded. The
 * last two tests use GlExtDBNr to take the objects from a customer's own database instead.
 */
#include "orders/VAKO_AtrInhaltListe.h"

#include "../report/PdfProbe.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "platform/MessageService.h"
#include "report/Output.h"
#include "report/Report.h"
#include "support/VakoDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using namespace orders;
using core::Record;

namespace {

class InhaltsListe : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp() ends only that function, so without this check the
        // inserts below would still run.
        if (HasFatalFailure()) return;
        dm().GlFirmenNr = 1;
        dm().paths.sTableDir = dir_.path();
        core::insertRecord(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Spielplatzprüfer GmbH"}});
        // playground 100: three live objects, one deleted and one removed for good; no district, no address
        objekt(100, 100, 1, "Stadtpark", "SP-1");
        objekt(101, 100, 2, "Schaukel", "SP-1-1");
        objekt(102, 100, 2, "Rutsche", "SP-1-2");
        objekt(103, 100, 3, "Bank", "SP-1-3");
        objekt(104, 100, 2, "Wippe alt", "SP-1-4", {{"LoeDat", QDateTime(QDate(2023, 1, 1), QTime(8, 0))}});
        objekt(105, 100, 2, "Karussell", "SP-1-5", {{"Dauer_Entf", "9"}});
        // playground 200: district and a full address; playground 300: a postcode without street
        objekt(200, 200, 1, "Rheinaue", "SP-2", {{"Ort_OT", "Beuel"}});
        objekt(201, 200, 2, "Sandkasten", "SP-2-1");
        objekt(300, 300, 1, "Hofgarten", "SP-3");
        core::insertRecord(conn(), "VAKO012", Record{{"Mandant", 1}, {"LfdNr", 200}, {"Adr_Strasse", "Rheinweg 4"}, {"Adr_Zusatz", "Eingang Nord"},
                                                     {"Adr_PLZ", "53227"}, {"Adr_Ort", "Bonn"}, {"Adr_OZusatz", "(Ufer)"}});
        core::insertRecord(conn(), "VAKO012", Record{{"Mandant", 1}, {"LfdNr", 300}, {"Adr_PLZ", "53111"}, {"Adr_Ort", "Bonn"}});
    }
    // The fields in mehr are set after the defaults, so they can add a column, such as LoeDat for
    // object 104, or replace a default.
    void objekt(int lfdNr, int gruppe, int art, const QString& bez, const QString& ident, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", gruppe}, {"ObjektArt", art}, {"ObjektBezeichnung", bez}, {"ObjektIdNr", ident}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        core::insertRecord(conn(), "VAKO010", r);
    }
    void auftrag(int art, const QVariant& endeIst) {
        core::insertRecord(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", "2024-00017"}, {"AtrArtKz", art},
                                                     {"AtrBezeichnung", "Frühjahrsprüfung Bonn"}, {"StartDatum", QDate(2024, 3, 4)},
                                                     {"EndDatumPlan", QDate(2024, 3, 8)}, {"EndDatumTats", endeIst}});
    }
    // Row numbers start at 1 on each call, so a test passes its whole content at once; a second
    // call would repeat the numbers.
    void inhalt(const QList<int>& objekte) {
        int nr = 0;
        // Playground and kind are worked out from the object number: 102 / 100 * 100 is 100 by
        // integer division, and the remainder 2 gives kind 2. For 200 the playground is 200 itself
        // and the remainder 0 gives kind 1.
        for (int o : objekte)
            core::insertRecord(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", ++nr}, {"AtrNrS", "2024-00017"}, {"LfdNr_VAKO010", o},
                                                         {"Gruppe_VAKO010", o / 100 * 100}, {"ObjektArt", o % 100 == 0 ? 1 : 2}});
    }
    QString pdf() {
        const auto order = AtrInhaltAuftrag(dm(), "2024-00017");
        EXPECT_TRUE(order.has_value());
        const db::Rows zeilen = AtrInhaltZeilen(dm(), "2024-00017");
        const QString path = dir_.filePath("inhalt.pdf");
        QString error;
        EXPECT_TRUE(report::writePdf(AtrInhaltListe(dm(), *order, zeilen, QDate(2024, 6, 12)), path, &error)) << error.toStdString();
        return pdfprobe::text(path);
    }
};

} // namespace

TEST_F(InhaltsListe, PrintsTitlePlaygroundsWithTheirLiveObjectsAndAddresses) {
    auftrag(1, QVariant());
    // The content names only playgrounds, so the object counts must come from VAKO010: playground
    // 100 has 101 to 105, less 104 with its LoeDat and 105 with its Dauer_Entf, which leaves 3.
    inhalt({100, 200, 300});
    const QString t = pdf();
    EXPECT_GE(pdfprobe::findInOrder(t, {"Auftrags-Inhalts-Liste", "Frühjahrsprüfung Bonn", "2024-00017",
                                        "Start/Ende (Plan): 04.03.2024 / 08.03.2024", "Datum: 12.06.2024", "3 Plätze",
                                        "SP-1", "Stadtpark", "3 Objekte", "keine Adressangabe",
                                        "SP-2", "Rheinaue", "1 Objekt", "Beuel", "Rheinweg 4, Eingang Nord, 53227", "Bonn (Ufer)",
                                        "SP-3", "Hofgarten", "0 Objekt", "53111 Bonn", "Ende der Listen-Ausgabe"}),
              0)
        << t.toStdString();
    EXPECT_FALSE(t.contains("Ende (IST)"));
    // Playground 300 has no street, so its address must begin with the postcode, without the comma
    // that would join it to one.
    EXPECT_FALSE(t.contains(", 53111"));
}

TEST_F(InhaltsListe, FromKindThreeCountsTheObjectRowsOfTheOrderAndTitleCountsPlaygroundsOnly) {
    auftrag(4, QDate(2024, 3, 9));
    // Two of the four rows are playgrounds, hence "2 Plätze". Stadtpark shows 2 objects, from rows
    // 101 and 102, although 103 is live too, and Rheinaue shows 0 although 201 exists: for this
    // order kind only the order's own rows count.
    inhalt({100, 101, 102, 200});
    const QString t = pdf();
    EXPECT_GE(pdfprobe::findInOrder(t, {"Ende (IST): 09.03.2024", "2 Plätze", "Stadtpark", "2 Objekte", "Schaukel", "Rutsche",
                                        "Rheinaue", "0 Objekt", "Ende der Listen-Ausgabe"}),
              0)
        << t.toStdString();
}

TEST_F(InhaltsListe, AMissingCompanyRecordIsReportedAndTheListPrintsOn) {
    QStringList boxen;
    platform::MessageService::setResponder([&boxen](const platform::Message& m) {
        boxen << m.text;
        return platform::MsgAnswer::Ok;
    });
    conn().execute("DELETE FROM VAKO013");
    auftrag(1, QVariant());
    inhalt({100});
    EXPECT_GE(pdfprobe::findInOrder(pdf(), {"Auftrags-Inhalts-Liste", "Stadtpark", "Ende der Listen-Ausgabe"}), 0);
    // The responder refers to the local boxen, so it must be gone before the test ends. It is
    // taken off ahead of the ASSERT because a failing ASSERT leaves the function at once.
    platform::MessageService::setResponder({});
    ASSERT_EQ(boxen.size(), 1);
    EXPECT_TRUE(boxen.first().contains("<Re_001>"));
}

// A customer with a database of its own: its objects and addresses come from there, the order and the
// content from the connected database, where the content editor wrote them.
TEST_F(InhaltsListe, ACustomersOwnDatabaseGivesTheObjectsAndTheConnectedOneTheContent) {
    db::Resolver res(conn());
    const QString name = uniqueName("VAKO");
    res.createDatabase(name);
    // VAKO012 is created but stays empty, which is why Rheinaue prints "keine Adressangabe"
    // although the connected database holds its address.
    for (const char* t : {"VAKO010", "VAKO012"}) db::createTable(conn(), *core::vakoTable(t), res.inDatabase(name, t));
    // The prefix "Fern " shows which database a name was read from. LoeDat and Dauer_Entf are
    // copied too, so that the count for Stadtpark stays at 3.
    conn().execute(testsupport::testaufbau("INSERT INTO " + res.inDatabase(name, "VAKO010") + " (Mandant, LfdNr, Gruppe, ObjektArt, ObjektBezeichnung, ObjektIdNr, LoeDat, Dauer_Entf)"
                   " SELECT Mandant, LfdNr, Gruppe, ObjektArt, ? || ObjektBezeichnung, ObjektIdNr, LoeDat, Dauer_Entf FROM VAKO010"),
                   {QStringLiteral("Fern ")});
    auftrag(1, QVariant());
    inhalt({100, 200});
    // GlExtDBNr holds only what follows the first five characters of the database name, as "77"
    // does for VAKO_77.
    dm().GlExtDBNr = name.mid(5);
    const QString t = pdf();
    EXPECT_GE(pdfprobe::findInOrder(t, {"2 Plätze", "Fern Stadtpark", "3 Objekte", "Fern Rheinaue", "keine Adressangabe"}), 0) << t.toStdString();
}

// A customer database that does not exist is reported, and no empty one is made on the way.
TEST_F(InhaltsListe, AMissingCustomerDatabaseIsAnErrorAndIsNotCreated) {
    auftrag(1, QVariant());
    inhalt({100});
    dm().GlExtDBNr = "77";
    EXPECT_THROW(AtrInhaltZeilen(dm(), "2024-00017"), db::DbError);
    EXPECT_FALSE(db::Resolver(conn()).databaseExists("VAKO_77"));
}
