/*
 * Tests the free texts of an order, its appointments in a calendar file, and two workstations
 * working on the same order at once. Verarb_ZText replaces the stored lines of both texts in
 * VAKO064, and Lies_AtrText reads them back as lists. TerminOutlook writes one appointment per day
 * of the order, and a small reader here parses the file again. The race tests build on the same
 * fixture: workstation A runs into a named halt point inside its transaction, which starts
 * workstation B, and the final rows show who won.
 */
#include "orders/vako_AtrTexte.h"
#include "orders/vako_AtrVw.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "core/Haltepunkt.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orders;
using core::Record;

namespace {

// The order exists twice and both must agree: as the member passed to the code under test, and as
// row 500 in VAKO061 that the texts belong to.
class Texte : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // the order kind the orders name: an order is saved only while its kind is there
        testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 9004}, {"Gruppe", 9004}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                     {"Bezeichnung", "Jahreshauptuntersuchung"}, {"ArtLfdNr", 4}});
        testsupport::zeilenDa(conn(), "VAKO005", {3});   // the executor the orders name
        testsupport::kundeWaehlen(dm(), 7);   // the active customer is another than the order's client
        a.lfdNr = 500;
        a.atrNrS = "2024-00017-42";
        a.lfdnrAnag = 42;
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 500}, {"AtrNrS", a.atrNrS}, {"LfdNr_VAKO001", 42}});
    }
    // Reads the table directly and not through Lies_AtrText, so what was written is checked
    // independently of the reading code.
    db::Rows zeilen() {
        return conn().select("SELECT * FROM VAKO064 WHERE LfdNr_VAKO061=? ORDER BY TextNr, LfdNr_Zeile", {500});
    }
    Auftrag a;
};

// An appointment as read back from the file: the unfolded lines of a VEVENT, values unescaped.
struct Ereignis {
    QString start, ende, summary, description, location;
};

// A file that cannot be opened gives an empty list, which the caller then notices by the number of
// appointments.
QList<Ereignis> ereignisse(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    // The calendar format breaks long lines with a line end and a blank. They have to be joined
    // before the split, or a long description would lose its tail.
    text.replace("\r\n ", "");   // unfold
    QList<Ereignis> out;
    // Set only between the begin and end of an appointment, so properties of the calendar itself
    // are skipped. It points into the list but is set anew whenever an element is added, so it
    // does not outlive a reallocation.
    Ereignis* e = nullptr;
    const auto wert = [](QString v) {
        v.replace("\\n", "\n").replace("\\,", ",").replace("\\;", ";").replace("\\\\", "\\");
        return v;
    };
    for (const QString& z : text.split("\r\n")) {
        if (z == "BEGIN:VEVENT") e = &out.emplace_back();
        else if (z == "END:VEVENT") e = nullptr;
        else if (e) {
            // The value is everything after the first colon, since a location such as "2024-00001:
            // Meier, Eva" contains another one. The name must match exactly, so a DTSTART with
            // parameters would not be recognised.
            const QString name = z.section(':', 0, 0), v = z.section(':', 1);
            if (name == "DTSTART") e->start = v;
            else if (name == "DTEND") e->ende = v;
            else if (name == "SUMMARY") e->summary = wert(v);
            else if (name == "DESCRIPTION") e->description = wert(v);
            else if (name == "LOCATION") e->location = wert(v);
        }
    }
    return out;
}

} // namespace

TEST_F(Texte, SavedTwiceTheLinesStayTheSameAndKeepTheOrdersClient) {
    for (int mal = 0; mal < 2; ++mal) {
        const TexteSpeichern r = Verarb_ZText(dm(), a, "Leistung laut Vertrag\r\nzweite Zeile", "Zahlbar in 14 Tagen");
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        // The counts tell how many lines of each text were there before: none in the first pass,
        // then the two and one that the first pass wrote.
        EXPECT_EQ(r.vorher1, mal == 0 ? 0 : 2);
        EXPECT_EQ(r.vorher2, mal == 0 ? 0 : 1);
    }
    const db::Rows rows = zeilen();
    ASSERT_EQ(rows.size(), 3) << "replaced, not added";
    for (const db::Row& z : rows) {
        EXPECT_EQ(z.toInt("LfdNr_VAKO001"), 42) << "the order's client, not the active customer";
        EXPECT_EQ(z.str("TreeTitle"), "2024-00017-42");
        EXPECT_EQ(z.toInt("Mandant"), 1);
    }
    // The second line of text 1 carries number 1, so the lines are counted from 0.
    EXPECT_EQ(rows[1].toInt("LfdNr_Zeile"), 1);
    const AtrTexte t = Lies_AtrText(dm(), 500);
    EXPECT_TRUE(t.vorhanden);
    EXPECT_EQ(t.text1, (QStringList{"Leistung laut Vertrag", "zweite Zeile"}));
    EXPECT_EQ(t.text2, (QStringList{"Zahlbar in 14 Tagen"}));

    // text 1 emptied: its lines go, text 2 stays and still ticks the box
    ASSERT_TRUE(Verarb_ZText(dm(), a, "", "Zahlbar in 14 Tagen").ok());
    const AtrTexte nur2 = Lies_AtrText(dm(), 500);
    EXPECT_TRUE(nur2.text1.isEmpty());
    EXPECT_EQ(nur2.text2.size(), 1);
    EXPECT_TRUE(nur2.vorhanden);
    // No order 501 exists; a key without lines gives an empty result and no error.
    EXPECT_FALSE(Lies_AtrText(dm(), 501).vorhanden) << "an order without texts";
}

TEST_F(Texte, ALongLineIsKeptInPiecesAndAFailureSaysSo) {
    // 260 characters, stored in three pieces. The change from a to b in the middle lets the
    // comparison notice pieces joined in the wrong order.
    const QString lang = QString(130, 'a') + QString(130, 'b');
    ASSERT_TRUE(Verarb_ZText(dm(), a, lang, "").ok());
    const AtrTexte t = Lies_AtrText(dm(), 500);
    ASSERT_EQ(t.text1.size(), 3);
    EXPECT_EQ(t.text1.join(""), lang) << "nothing of the line is lost";
    for (const QString& z : t.text1) EXPECT_LE(z.size(), kTextZeileMax);

    Auftrag ungespeichert = a;
    // Key 0 stands for an order without a row, so there is nothing the texts could belong to. That
    // is refused, whereas the database error below counts as failed.
    ungespeichert.lfdNr = 0;
    EXPECT_TRUE(Verarb_ZText(dm(), ungespeichert, "x", "").isRefused());

    // Comes last in the test, because nothing can be stored or read as text after it.
    conn().execute("DROP TABLE VAKO064");
    const TexteSpeichern r = Verarb_ZText(dm(), a, "x", "");
    EXPECT_TRUE(r.isFailed());
    EXPECT_TRUE(r.message.startsWith("FEHLER:\r\n\r\nDie Rechnungstexte des Auftrags 2024-00017-42")) << r.message.toStdString();
}

TEST_F(Texte, AnOrderOfThreeDaysGivesThreeAppointmentsInTheFile) {
    Auftrag e;
    e.atrDatum = e.startDatum = QDate(2024, 5, 2);
    e.endDatumPlan = QDate(2024, 5, 4);
    e.status = "1 Aktiv";
    e.atrArt = "Hauptuntersuchung";
    e.atrKat = "SPP-HU";
    e.atrArtKz = "4";
    e.bezeichnung = "Prüfung Stadtpark; Los 2";
    e.ausfuehrender = "3";
    const Speichern s = speichern(dm(), e, QDate(2024, 4, 1));
    ASSERT_TRUE(s.ok()) << s.message.toStdString();
    // Read back from the database so that the appointments use the order number given on saving.
    Auftrag gelesen;
    ASSERT_TRUE(lesen(dm(), s.key, gelesen));

    QTemporaryDir d;
    const QString pfad = d.filePath("termin.ics");
    ASSERT_TRUE(TerminOutlook(gelesen, "Hauptuntersuchung", "Meier, Eva", pfad).ok());
    const QList<Ereignis> t = ereignisse(pfad);
    // Both end days count: 2 to 4 May makes three.
    ASSERT_EQ(t.size(), 3);
    const QStringList tage{"20240502", "20240503", "20240504"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t[i].start, tage[i] + "T080000");
        EXPECT_EQ(t[i].ende, tage[i] + "T180000") << "600 minutes";
        EXPECT_EQ(t[i].summary, "Hauptuntersuchung");
        EXPECT_EQ(t[i].location, s.atrNrS + ": Meier, Eva");
        // Each appointment names the whole period and not its own day. The semicolon and the
        // commas are escaped in the file and come back unchanged.
        EXPECT_EQ(t[i].description, "Prüfung Stadtpark; Los 2,  " + s.atrNrS + "\n02.05.2024 bis 04.05.2024\nMeier, Eva");
    }

    // an end on the start day, or before it: one appointment
    for (const QDate& ende : {QDate(2024, 5, 2), QDate(2024, 4, 30)}) {
        // With an end on 30 April, before the start, the count of days would be negative. The
        // start day still gets its appointment.
        gelesen.endDatumPlan = ende;
        const QList<platform::CalendarEvent> eins = termine(gelesen, "HU", "Meier, Eva");
        ASSERT_EQ(eins.size(), 1);
        EXPECT_EQ(eins[0].start, QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    }
    gelesen.endDatumPlan = QDate(2024, 5, 2);
    EXPECT_TRUE(termine(gelesen, "HU", "").at(0).description.contains("02.05.2024 bis 02.05.2024"));

    // The folder does not exist, so writing fails. Without a start date the request is refused,
    // even though the path is usable.
    EXPECT_TRUE(TerminOutlook(gelesen, "HU", "", d.filePath("fehlt/termin.ics")).isFailed());
    gelesen.startDatum = {};
    EXPECT_TRUE(TerminOutlook(gelesen, "HU", "", pfad).isRefused());
}

// ---- two workstations -----------------------------------------------------------------------------

// Workstation A saves the order's texts or deletes the order; B saves other texts while A, at the halt
// point, holds its transaction open. Either serial order gives the result checked: the texts saved last
// stand alone, and a deleted order keeps no line.
namespace {
enum class Handlung { Texte, Loeschen };

// The halt point must lie in the code that the first action runs through. If it is not reached
// there, B is not started.
struct TexteFall {
    const char* name;
    Handlung erste, zweite;
    const char* halt;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of TexteFall.
// Failures then show the name of the case instead of raw bytes.
void PrintTo(const TexteFall& f, std::ostream* os) { *os << f.name; }

class TexteWettlauf : public Texte, public ::testing::WithParamInterface<TexteFall> {
protected:
    // The given letter goes into each line, so the rows left over tell which workstation wrote
    // them. The fixture's order 500 is the target of both actions.
    core::WriteResult tue(core::TDataModule01& ws, Handlung h, const QString& text) const {
        if (h == Handlung::Loeschen) return loeschen(ws, 500);
        return Verarb_ZText(ws, a, text + "\r\nzweite Zeile von " + text, "Zahlbar von " + text);
    }
};
} // namespace

TEST_P(TexteWettlauf, TheLastTextsStandAloneAndADeletedOrderKeepsNone) {
    const TexteFall fall = GetParam();
    // Workstation A needs a connection of its own, because its transaction has to stay open while
    // B works on another one.
    const auto ws = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(ws);
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        // Both rounds start from the same state. After a case that deletes, the order is gone and
        // has to be put back first.
        conn().execute("DELETE FROM VAKO064");
        if (!conn().first("SELECT LfdNr FROM VAKO061 WHERE LfdNr=?", {500}))
            testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 500}, {"AtrNrS", a.atrNrS}, {"LfdNr_VAKO001", 42}});
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& w) { return tue(w, fall.zweite, "B"); });
        // Has to be set before A begins, since it is A passing the halt point that starts B.
        b.startetBei(fall.halt);
        const core::WriteResult erste = tue(*ws, fall.erste, "A");
        // Waits for B and returns its result. Reading the tables earlier could catch them halfway.
        const core::WriteResult zweite = b.ende();
        // Without this check a halt point that was missed would leave the two actions unconnected,
        // and the case would show nothing about their overlap.
        ASSERT_TRUE(b.gestartet());
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        const bool geloescht = !conn().first("SELECT LfdNr FROM VAKO061 WHERE LfdNr=?", {500});
        QStringList texte;
        for (const db::Row& z : zeilen()) texte << QString::number(z.toInt("TextNr")) + ":" + z.str("Text");
        // With the order deleted first, B must be turned away with the message for a deleted order
        // and must not leave lines without an order.
        if (fall.erste == Handlung::Loeschen) {
            EXPECT_TRUE(geloescht);
            EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
            EXPECT_EQ(zweite.message.toStdString(), auftragGeloescht(a.atrNrS).toStdString());
            EXPECT_TRUE(texte.isEmpty()) << texte.join(" | ").toStdString();
        } else if (fall.zweite == Handlung::Loeschen) {
            EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
            EXPECT_TRUE(geloescht);
            EXPECT_TRUE(texte.isEmpty()) << "the texts went with the order: " << texte.join(" | ").toStdString();
        } else {
            EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
            // B's three lines alone: a mixture with lines of A would mean that B had not replaced
            // what A wrote.
            EXPECT_EQ(texte.join(" | ").toStdString(), "1:B | 1:zweite Zeile von B | 2:Zahlbar von B");
        }
    }
    ws->connection->close();
}

// The last argument makes the case name part of the test name, so the names must differ and may
// contain only letters, digits and underscores. Each halt name belongs to the first action of its
// case: texteGeschrieben to saving texts, loeschenGeprueft to deleting.
INSTANTIATE_TEST_SUITE_P(Faelle, TexteWettlauf,
                         ::testing::Values(TexteFall{"ZweimalTexte", Handlung::Texte, Handlung::Texte, "auftrag.texteGeschrieben"},
                                           TexteFall{"LoeschenDannTexte", Handlung::Loeschen, Handlung::Texte,
                                                     "auftrag.loeschenGeprueft"},
                                           TexteFall{"TexteDannLoeschen", Handlung::Texte, Handlung::Loeschen,
                                                     "auftrag.texteGeschrieben"}),
                         [](const ::testing::TestParamInfo<TexteFall>& i) { return std::string(i.param.name); });
