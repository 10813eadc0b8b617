// Fields bound to their columns: what a field hands the save once the user typed into it, and limits that
// count characters as the columns do.
#include "core/FeldBindung_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/TableDataset.h"
#include "db/Connection.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using core::Record;

namespace {

const QString kBau = QString::fromUtf8("\xF0\x9F\x8F\x97");   // one character, two UTF-16 units

// A record-card entry done at 08:00 with a long drive, as the entry's fields show and save it.
class FeldBindungTest : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        core::insertRecord(conn(), "VAKO011", Record{{"Mandant", 1}, {"LfdNr", 11}, {"SA", "TELEFONNOTIZ"},
                                                     {"Erledigt", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"FahrStrecke", "1234567.89"}});
        bindung.zeile(&erledigt, "Erledigt", "erledigt", "dd.MM.yyyy hh:mm");
        bindung.zeile(&strecke, "FahrStrecke", "Fahrstrecke");
        bindung.zeile(&art, "SA");
    }
    core::GelesenerSatz lies() { return {Record::fromRow(*conn().first("SELECT * FROM VAKO011 WHERE LfdNr=?", {11})), "Der Eintrag 11"}; }

public:
    core::FeldBindung bindung{"VAKO011"};
    QLineEdit erledigt, strecke, art;
};

// Each case types into one field of the entry as read and saves: a change within the day and of one cent
// is written as typed, a German number with thousands points is that number, and a number the column
// cannot hold as typed is refused naming the field, writing nothing.
TEST_F(FeldBindungTest, TypedValuesAreSavedAsTheirColumnTakesThemOrRefusedNamingTheField) {
    const struct Fall {
        const char* was;
        QLineEdit FeldBindungTest::*feld;
        const char* getippt;
        const char* spalte;
        const char* danach;      // the column's value afterwards (as text)
        const char* abgelehnt;   // the refusal's text, nullptr when saved
    } faelle[] = {
        {"a time changed within its day", &FeldBindungTest::erledigt, "01.03.2024 09:30", "Erledigt", "2024-03-01T09:30:00", nullptr},
        {"a one-cent change", &FeldBindungTest::strecke, "1.234.567,90", "FahrStrecke", "1234567.9", nullptr},
        {"points between thousands", &FeldBindungTest::strecke, "1.234", "FahrStrecke", "1234", nullptr},
        {"more places than the column keeps", &FeldBindungTest::strecke, "12,345", "FahrStrecke", "1234567.89",
         ">12,345< im Feld \"Fahrstrecke\" hat mehr als 2 Stellen nach dem Komma"},
        {"one place too many after thousands", &FeldBindungTest::strecke, "1.234,567", "FahrStrecke", "1234567.89",
         "im Feld \"Fahrstrecke\" hat mehr als 2 Stellen"},
        {"more digits than the column holds", &FeldBindungTest::strecke, "12345678901234,5", "FahrStrecke", "1234567.89",
         "Die Zahl im Feld \"Fahrstrecke\" ist zu groß"},
        {"no number", &FeldBindungTest::strecke, "12 km", "FahrStrecke", "1234567.89", "im Feld \"Fahrstrecke\""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        conn().execute("UPDATE VAKO011 SET Erledigt=?, FahrStrecke=? WHERE LfdNr=?",
                       {QDateTime(QDate(2024, 3, 1), QTime(8, 0)), QStringLiteral("1234567.89"), 11});
        core::GelesenerSatz g = lies();
        bindung.fuelle(g);
        EXPECT_EQ(erledigt.text(), "01.03.2024 08:00");
        EXPECT_EQ(strecke.text(), "1.234.567,89");
        testsupport::bearbeite(&(this->*f.feld), QString::fromUtf8(f.getippt));
        Record rec{{"LfdNr", 11}};
        const auto nein = bindung.werte(rec);
        if (f.abgelehnt) {
            ASSERT_TRUE(nein.has_value());
            EXPECT_TRUE(nein->message().contains(QString::fromUtf8(f.abgelehnt))) << nein->message().toStdString();
            EXPECT_EQ(nein->field(), f.spalte);
        } else {
            ASSERT_FALSE(nein.has_value()) << nein->message().toStdString();
            const core::WriteResult w = core::updateGelesen(conn(), "VAKO011", rec, g);
            ASSERT_TRUE(w.ok()) << w.message.toStdString();
        }
        const db::Row r = *conn().first("SELECT * FROM VAKO011 WHERE LfdNr=?", {11});
        const QString ist = QString(f.spalte) == "Erledigt" ? r.dateTime(f.spalte).toString(Qt::ISODate)
                                                             : QString::number(r.str(f.spalte).toDouble(), 'g', 15);
        EXPECT_EQ(ist.toStdString(), f.danach);
    }
}

// Typing or pasting beyond a field's limit keeps whole characters: a character outside the BMP at the
// column's last place stays whole, one beyond it goes whole. Line edits of the form pieces count alike.
TEST_F(FeldBindungTest, LimitsCountCharactersAndNeverCutOneInHalf) {
    art.insert(QString(19, 'X') + kBau);   // 20 characters, 21 UTF-16 units
    EXPECT_EQ(art.text(), QString(19, 'X') + kBau);
    art.insert(QStringLiteral("Y"));
    EXPECT_EQ(art.text(), QString(19, 'X') + kBau);
    art.clear();
    art.insert(QString(19, 'X') + kBau + kBau);
    EXPECT_EQ(art.text(), QString(19, 'X') + kBau);

    QPlainTextEdit text;
    core::FeldBindung memo("VAKO011");
    memo.memo(&text, "Text");   // varchar(120)
    text.setPlainText(QString(119, 'x') + kBau + kBau);
    EXPECT_EQ(text.toPlainText(), QString(119, 'x') + kBau);
    core::begrenzeText(&text, 3);
    EXPECT_EQ(text.toPlainText(), "xxx");

    QLineEdit* kurz = core::edit("kurz", 2);
    kurz->insert(QStringLiteral("A") + kBau + QStringLiteral("B"));
    EXPECT_EQ(kurz->text(), QStringLiteral("A") + kBau);
    delete kurz;
}

} // namespace
