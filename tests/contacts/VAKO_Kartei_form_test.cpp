#include "contacts/VAKO_Kartei_form.h"

#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "core/MenCommands.h"
#include "core/Record.h"
#include "core/SPP_Men.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using contacts::TFrmVAKO_Kartei;
using core::Record;
using testsupport::kind;
using testsupport::tippe;
using testsupport::wennModal;

namespace {

struct FakeHost : core::MenuHost {
    QWidget* hostWidget() override { return nullptr; }
    void setKundenPanel(const QString&) override {}
    void showHint(const QString&) override {}
    void runCommandById(const QString&) override {}
    core::MenuKind menuKind() const override { return core::MenuKind::Playground; }
};

class KarteiFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().DBName = QStringLiteral("VAKO_7");
        dm().GlServiceLogin = true;
        dm().GlZ1 = 1;
        dm().GlNKz = QStringLiteral("5");
        dm().GlLfdNr005 = 5;
        testsupport::zeilenDa(conn(), "VAKO005", {5});
        TFrmVAKO_Kartei::registerWindow();
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"LfdNr", 7}, {"SuchName", "STADT BONN"}, {"Ort", "Bonn"}});
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"LfdNr", 8}, {"SuchName", "KITA"}});
        eintrag(1, 7, "Angebot besprochen");
        eintrag(2, 8, "fremder Kontakt");
        eintrag(3, 7, "Rückruf");
    }
    void eintrag(int lfdNr, int kontakt, const QString& text) {
        testsupport::mitGenannten(conn(), "VAKO011", Record{{"LfdNr", lfdNr}, {"LfdNr_VAKO001", kontakt}, {"SA", "TEL"}, {"Text", text},
                                                     {"DokDat", QDate(2026, 3, lfdNr)}});
    }
    // Runs `step` on the card once it is shown modally, then closes it.
    static void wennKarte(std::function<void(TFrmVAKO_Kartei&)> step) {
        wennModal<TFrmVAKO_Kartei>([step](TFrmVAKO_Kartei& k) {
            step(k);
            k.reject();
        });
    }
    // A double-click on the list's first entry.
    static void oeffneErsten(TFrmVAKO_Kartei& k) {
        auto* grid = kind<QTableView>(k, "wwDBG011");
        const QModelIndex erste = grid->model()->index(0, 0);
        grid->setCurrentIndex(erste);
        emit grid->doubleClicked(erste);
    }
    static QStringList texte(const TFrmVAKO_Kartei& k) {
        QStringList out;
        for (const db::Row& r : k.eintraege()) out << r.str("text");
        return out;
    }
    // `gesamt`: the card offers "Gesamt", the view of all contacts.
    int oeffneVomKontakt(int kontakt, bool gesamt = false) {
        return core::WindowRegistry::open(nullptr, dm(),
                                          {QStringLiteral("TFrmVAKO_Kartei"), QStringLiteral("Karteikarte"),
                                           {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061",
                                            "u_btnwkz", "u_vorlage", "u_gesamt"},
                                           {kontakt, 0, 0, 0, 0, 0, QStringLiteral("11111111110"), QString(), QString::number(gesamt ? 1 : 0)}})
            .code;
    }
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(KarteiFenster, MainMenuOpensTheActiveCustomersCard) {
    dm().GlLfdNr001 = 7;
    dm().paths.VuString2 = QStringLiteral("alt");   // the command empties the header strings
    QStringList gezeigt;
    int zeilen = -1;
    QString titel, fenster;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        gezeigt = texte(k);
        zeilen = kind<QTableView>(k, "wwDBG011")->model()->rowCount();
        titel = kind<QLabel>(k, "LblKunde_01")->text();
        fenster = k.windowTitle();
    });
    const auto cmds = core::sppCommands(dm(), QDate(2026, 12, 12));
    const core::MenuCommand* c = core::findCommand(cmds, QStringLiteral("&Karteikarte, Dokumentation"));
    ASSERT_NE(c, nullptr);
    FakeHost host;
    EXPECT_TRUE(core::runMenuCommand(dm(), host, *c));
    EXPECT_EQ(gezeigt, (QStringList{"Angebot besprochen", "Rückruf"}));
    EXPECT_EQ(zeilen, 2);
    EXPECT_EQ(titel, "Kontakt: STADT BONN   in Bonn");   // the header follows the last entry
    EXPECT_EQ(fenster, "KK: STADT BONN,  Bonn") << "the emptied transfer texts are read from the contact";
}

TEST_F(KarteiFenster, AnEmptyKindListCanBeLeft) {
    bool offen = false, abbrechbar = false, zu = false;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        tippe(kind<QLineEdit>(k, "EdSA"), "X");   // no entry kinds exist
        auto* pick = kind<QFrame>(k, "PDBGQuery");
        offen = !pick->isHidden();
        auto* abbrechen = kind<QPushButton>(k, "BtnPickAbbrechen");
        abbrechbar = abbrechen->isEnabled();
        abbrechen->click();
        zu = pick->isHidden();
    });
    oeffneVomKontakt(7);
    EXPECT_TRUE(offen);
    EXPECT_TRUE(abbrechbar);
    EXPECT_TRUE(zu);
}

TEST_F(KarteiFenster, NewEntryIsTypedSavedAndListed) {
    QStringList danach;
    bool kStammSichtbar = true;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        kStammSichtbar = !kind<QPushButton>(k, "DBN_KStamm")->isHidden();
        kind<QLineEdit>(k, "EdSA")->setText("TEL");
        kind<QLineEdit>(k, "EdDokDat")->setText("04.04.2026");
        kind<QLineEdit>(k, "EdDokText")->setText("Termin vereinbart");
        auto* speichern = kind<QPushButton>(k, "BtnSpeichern");
        EXPECT_TRUE(speichern->isEnabled());
        speichern->click();
        danach = texte(k);
    });
    oeffneVomKontakt(7);
    EXPECT_FALSE(kStammSichtbar);   // the contact form's card has no "K-Stamm"
    EXPECT_EQ(danach, (QStringList{"Angebot besprochen", "Rückruf", "Termin vereinbart"}));
    const auto r = conn().first("SELECT * FROM VAKO011 WHERE Text=?", {"Termin vereinbart"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->toInt("LfdNr_VAKO001"), 7);
    EXPECT_EQ(r->toInt("LfdNr_VAKO005"), 5);
    EXPECT_EQ(r->date("DokDat"), QDate(2026, 4, 4));
    EXPECT_TRUE(dm().GlModify);
}

// A typed personnel number stores the staff member it names, also when it is another one's running number;
// the next entry's preset shows that personnel number and stores the same staff member again.
TEST_F(KarteiFenster, ATypedPersonnelNumberStoresItsStaffMember) {
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 9}, {"PersonalNr", "17"}, {"Name1", "Kunz"}, {"Name2", "Udo"}});
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 17}, {"PersonalNr", "40"}, {"Name1", "Abel"}, {"Name2", "Eva"}});
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 3}, {"PersonalNr", "9"}, {"Name1", "Bach"}, {"Name2", "Jan"}});
    QString name;
    QStringList vorgaben;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        auto* ma = kind<QLineEdit>(k, "EdMANR_k");
        testsupport::bearbeite(ma, "17");
        name = kind<QLabel>(k, "LblMAName_K")->text();
        QFocusEvent raus(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(ma, &raus);   // the field left
        for (const char* text : {"Termin vereinbart", "Termin bestätigt"}) {
            kind<QLineEdit>(k, "EdSA")->setText("TEL");
            kind<QLineEdit>(k, "EdDokDat")->setText("04.04.2026");
            kind<QLineEdit>(k, "EdDokText")->setText(QString::fromUtf8(text));
            kind<QPushButton>(k, "BtnSpeichern")->click();
            vorgaben << ma->text() + " " + kind<QLabel>(k, "LblMAName_K")->text();
        }
    });
    oeffneVomKontakt(7);
    EXPECT_EQ(name, "Kunz, Udo");
    EXPECT_EQ(vorgaben, (QStringList{"17 Kunz, Udo", "17 Kunz, Udo"}));
    for (const char* text : {"Termin vereinbart", "Termin bestätigt"}) {
        SCOPED_TRACE(text);
        const auto r = conn().first("SELECT * FROM VAKO011 WHERE Text=?", {QString::fromUtf8(text)});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->toInt("LfdNr_VAKO005"), 9);
        EXPECT_EQ(r->str("PersNr"), "17");
    }
}

// A staff member taken for the billing input does not replace the one the entry input names: the entry
// typed before the visit to the billing side is stored with its own staff member.
TEST_F(KarteiFenster, TheBillingStaffPickLeavesTheEntrysStaffMember) {
    dm().DBName = QStringLiteral("VAKO_001");
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 9}, {"PersonalNr", "17"}, {"Name1", "Kunz"}, {"Name2", "Udo"}});
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 17}, {"PersonalNr", "40"}, {"Name1", "Abel"}, {"Name2", "Eva"}});
    QString faktName;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        testsupport::bearbeite(kind<QLineEdit>(k, "EdMANR_k"), "17");
        testsupport::bearbeite(kind<QLineEdit>(k, "EdSA"), "TEL");
        kind<QLineEdit>(k, "EdDokDat")->setText("04.04.2026");
        testsupport::bearbeite(kind<QLineEdit>(k, "EdDokText"), "Termin vereinbart");
        auto* wechsel = kind<QPushButton>(k, "BtnDok_Leist");
        wechsel->click();
        auto* ma = kind<QLineEdit>(k, "EdMANr_F");
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(4, 4), ma->mapToGlobal(QPointF(4, 4)), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(ma, &dbl);
        auto* liste = kind<QTableView>(k, "DBGQuery");
        for (int r = 0; r < liste->model()->rowCount(); ++r)
            if (const QModelIndex i = liste->model()->index(r, 0); i.data().toString() == "40") {
                liste->setCurrentIndex(i);
                emit liste->doubleClicked(i);
            }
        faktName = kind<QLabel>(k, "LblMAName_F")->text();
        wechsel->click();   // back to the typed entry
        kind<QPushButton>(k, "BtnSpeichern")->click();
    });
    oeffneVomKontakt(7);
    EXPECT_EQ(faktName, "Abel, Eva");
    const auto r = conn().first("SELECT * FROM VAKO011 WHERE Text=?", {"Termin vereinbart"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->str("PersNr"), "17");
    EXPECT_EQ(r->toInt("LfdNr_VAKO005"), 9);
}

// "Ticket neu" shows a proposal; when another workstation takes it first, the save stores the next
// number and says so.
TEST_F(KarteiFenster, ProposedTicketTakenMeanwhileIsSavedUnderTheNextNumber) {
    QString vorschlag;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        kind<QPushButton>(k, "BtnTicketNeu")->click();
        vorschlag = kind<QLineEdit>(k, "EdTicketNr")->text();
        testsupport::mitGenannten(conn(), "VAKO011", Record{{"LfdNr", 50}, {"LfdNr_VAKO001", 8}, {"SA", "TEL"}, {"Ticket_1", 1}});
        kind<QLineEdit>(k, "EdSA")->setText("TEL");
        kind<QLineEdit>(k, "EdDokDat")->setText("04.04.2026");
        kind<QLineEdit>(k, "EdDokText")->setText("Störung gemeldet");
        kind<QPushButton>(k, "BtnSpeichern")->click();
    });
    oeffneVomKontakt(7);
    EXPECT_EQ(vorschlag, "1");
    EXPECT_EQ(conn().scalar("SELECT Ticket_1 FROM VAKO011 WHERE Text=?", {"Störung gemeldet"}).toInt(), 2);
    EXPECT_EQ(msgs_.texts(), QStringList{contacts::ticketVergebenHinweis(1, 2)});
}

TEST_F(KarteiFenster, DoubleClickOpensAnEntryAndSavingWithTicketClosesIt) {
    eintrag(4, 7, "Nachfrage");
    conn().execute("UPDATE VAKO011 SET Ticket_1=? WHERE LfdNr_VAKO001 IN (?, ?)", {4, 7, 8});
    wennKarte([&](TFrmVAKO_Kartei& k) {
        oeffneErsten(k);
        EXPECT_EQ(kind<QLineEdit>(k, "EdDokText")->text(), "Angebot besprochen");
        EXPECT_EQ(kind<QLineEdit>(k, "EdTicketNr")->text(), "4");
        EXPECT_TRUE(kind<QPushButton>(k, "BtnLoeschen")->isEnabled());
        kind<QLineEdit>(k, "EdErlDat")->setText("05.04.2026");
        kind<QPushButton>(k, "BtnSpeichern")->click();
    });
    oeffneVomKontakt(7);
    // the other open entries of the ticket were closed with it, after the question; not those of contact 8
    EXPECT_TRUE(msgs_.contains("Sollen alle Einträge mit der Ticket-Nummer 4"));
    EXPECT_EQ(conn().first("SELECT Erledigt FROM VAKO011 WHERE LfdNr=1")->date("Erledigt"), QDate(2026, 4, 5));
    EXPECT_FALSE(conn().first("SELECT Erledigt FROM VAKO011 WHERE LfdNr=?", {3})->isNull("Erledigt"));
    EXPECT_FALSE(conn().first("SELECT Erledigt FROM VAKO011 WHERE LfdNr=?", {4})->isNull("Erledigt"));
    EXPECT_TRUE(conn().first("SELECT Erledigt FROM VAKO011 WHERE LfdNr=?", {2})->isNull("Erledigt"));
}

// The card keeps the entry as it opened it: a ticket another workstation closed meanwhile stays closed when
// the card saves its text.
TEST_F(KarteiFenster, AnOpenedEntryKeepsATicketClosedMeanwhile) {
    const QDateTime geschlossen(QDate(2026, 4, 2), QTime(9, 30));
    wennKarte([&](TFrmVAKO_Kartei& k) {
        oeffneErsten(k);
        ASSERT_EQ(kind<QLineEdit>(k, "EdDokText")->text(), "Angebot besprochen");
        conn().execute("UPDATE VAKO011 SET Erledigt=? WHERE LfdNr=?", {geschlossen, 1});
        kind<QLineEdit>(k, "EdDokText")->setText("Angebot besprochen, Termin folgt");
        kind<QPushButton>(k, "BtnSpeichern")->click();
    });
    oeffneVomKontakt(7);
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join(" | ").toStdString();
    const db::Row z = *conn().first("SELECT Text, Erledigt FROM VAKO011 WHERE LfdNr=?", {1});
    EXPECT_EQ(z.str("Text"), "Angebot besprochen, Termin folgt");
    EXPECT_EQ(z.dateTime("Erledigt"), geschlossen);
}

TEST_F(KarteiFenster, MissingKindIsRefusedWithItsMessage) {
    wennKarte([&](TFrmVAKO_Kartei& k) {
        kind<QLineEdit>(k, "EdDokText")->setText("ohne Art");
        kind<QPushButton>(k, "BtnSpeichern")->click();
    });
    oeffneVomKontakt(7);
    EXPECT_TRUE(msgs_.contains("Die Angabe einer EINGABEART ist zwingend erforderlich!"));
    EXPECT_FALSE(conn().first("SELECT * FROM VAKO011 WHERE Text=?", {"ohne Art"}));
}

// In the card of an object, an entry of another object shown through the shared class is not opened.
TEST_F(KarteiFenster, EntryOfAnotherObjectIsNotOpenedFromAnObjectsCard) {
    conn().execute("DELETE FROM VAKO011");
    testsupport::mitGenannten(conn(), "VAKO011", Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 101}, {"LfdNr_VAKO010_A", 100}, {"SA", "TEL"},
                                                 {"Text", "eigenes"}, {"DokDat", QDate(2026, 3, 1)}});
    testsupport::mitGenannten(conn(), "VAKO011", Record{{"LfdNr", 2}, {"LfdNr_VAKO010", 202}, {"LfdNr_VAKO010_A", 200}, {"LfdNr_VAKO030", 30},
                                                 {"SA", "TEL"}, {"Text", "andere Schaukel"}, {"DokDat", QDate(2026, 3, 2)}});
    testsupport::mitGenannten(conn(), "VAKO011", Record{{"LfdNr", 3}, {"LfdNr_VAKO010", 203}, {"LfdNr_VAKO010_A", 200}, {"SA", "TEL"},
                                                 {"Text", "Platz 200"}, {"DokDat", QDate(2026, 3, 3)}});
    QStringList vorher, nachher;
    QString text;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        vorher = texte(k);
        auto* grid = kind<QTableView>(k, "wwDBG011");
        const QModelIndex andere = grid->model()->index(1, 0);
        grid->setCurrentIndex(andere);
        emit grid->doubleClicked(andere);
        text = kind<QLineEdit>(k, "EdDokText")->text();
        nachher = texte(k);
    });
    core::WindowRegistry::open(nullptr, dm(),
                               {QStringLiteral("TFrmVAKO_Kartei"), QStringLiteral("Karteikarte"),
                                {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061", "u_btnwkz",
                                 "u_vorlage", "u_gesamt"},
                                {0, 5, 101, 100, 30, 0, QStringLiteral("11111111110"), QString(), QStringLiteral("0")}});
    EXPECT_EQ(vorher, (QStringList{"eigenes", "andere Schaukel"}));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(msgs_.contains("Änderungen zu Einträgen eines Objekts sind nur dann zulässig"));
    EXPECT_EQ(nachher, (QStringList{"andere Schaukel", "Platz 200"}));   // the card moved to that playground
}

// A material class's card (opened with the catalogue's marker) lists and files only the material's entries;
// object class 2's card, opened without it, does not show them.
TEST_F(KarteiFenster, MaterialClassCardKeepsItsEntriesApartFromTheObjectClass) {
    conn().execute("DELETE FROM VAKO011");
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"LfdNr", 2}, {"Gruppe", 2}, {"SA", "M"}, {"Abk", "MATERIAL"}, {"Bezeichnung", "Holz"}});
    testsupport::mitGenannten(conn(), "VAKO011", Record{{"LfdNr", 1}, {"LfdNr_VAKO030", 2}, {"SA", "TEL"}, {"Text", "Objektklasse"},
                                                 {"DokDat", QDate(2026, 3, 1)}});
    testsupport::mitGenannten(conn(), "VAKO011", Record{{"LfdNr", 2}, {"LfdNr_VAKO030", 2}, {"Zuordnung1", "MATERIAL"}, {"SA", "TEL"},
                                                 {"Text", "Materialklasse"}, {"DokDat", QDate(2026, 3, 2)}});
    const auto oeffneKlasse = [&](const QString& zuordnung) {
        core::WindowRegistry::open(nullptr, dm(),
                                   {QStringLiteral("TFrmVAKO_Kartei"), QStringLiteral("Karteikarte"),
                                    {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061", "u_btnwkz",
                                     "u_vorlage", "u_gesamt", "u_zuordnung"},
                                    {0, 0, 0, 0, 2, 0, QStringLiteral("11111111110"), QString(), QStringLiteral("0"), zuordnung}});
    };
    QStringList material, nachSpeichern, objekt;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        material = texte(k);
        tippe(kind<QLineEdit>(k, "EdDokDat"), "04.04.2026");
        kind<QLineEdit>(k, "EdSA")->setText("TEL");
        tippe(kind<QLineEdit>(k, "EdDokText"), "Holz gerissen");
        kind<QPushButton>(k, "BtnSpeichern")->click();
        nachSpeichern = texte(k);
    });
    oeffneKlasse(QStringLiteral("MATERIAL"));
    wennKarte([&](TFrmVAKO_Kartei& k) { objekt = texte(k); });
    oeffneKlasse(QString());
    EXPECT_EQ(material, QStringList{"Materialklasse"});
    EXPECT_EQ(nachSpeichern, (QStringList{"Materialklasse", "Holz gerissen"}));
    EXPECT_EQ(objekt, QStringList{"Objektklasse"});
    const auto r = conn().first("SELECT LfdNr_VAKO030, Zuordnung1 FROM VAKO011 WHERE Text=?", {"Holz gerissen"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->toInt("LfdNr_VAKO030"), 2);
    EXPECT_EQ(r->str("Zuordnung1"), "MATERIAL");
}

// In the billing input the staff field's double-click offers the staff list and the row taken names the
// staff member of the position; an order the contact does not have is refused on leaving the field, and
// an order taken from the list goes into both inputs.
TEST_F(KarteiFenster, BillingInputPicksStaffAndChecksTheOrder) {
    dm().DBName = QStringLiteral("VAKO_001");
    dm().GlMWSt1 = 19;
    dm().GlMWSt2 = 7;
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 9}, {"PersonalNr", "009"}, {"Name1", "Kunz"}, {"Name2", "Udo"}});
    testsupport::mitGenannten(conn(), "VAKO061",
                       Record{{"LfdNr", 1}, {"LfdNr_VAKO001", 7}, {"AtrNrS", "2026-00001"}, {"TreeTitle", "2026-00001"}, {"AtrBezeichnung", "Spielplatz Nord"}});
    core::insertRecordReturningId(conn(), "VAKO046", Record{{"ArtNr", "WART"}, {"Text", "Wartung"}, {"VK", "80.00"}, {"USTKz", "1"}},
                                  "LfdNr");
    QString maName, atrF, atrK, atrBez;
    bool listeOffen = false, fehler = false, ordersOffen = false;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        kind<QPushButton>(k, "BtnDok_Leist")->click();
        auto* pick = kind<QWidget>(k, "PDBGQuery");
        auto* liste = kind<QTableView>(k, "DBGQuery");
        auto nimm = [&](const QString& spalte0) {
            for (int r = 0; r < liste->model()->rowCount(); ++r) {
                const QModelIndex i = liste->model()->index(r, 0);
                if (i.data().toString() != spalte0) continue;
                liste->setCurrentIndex(i);
                emit liste->doubleClicked(i);
                return;
            }
            ADD_FAILURE() << "no row " << spalte0.toStdString();
        };

        auto* ma = kind<QLineEdit>(k, "EdMANr_F");
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(4, 4), ma->mapToGlobal(QPointF(4, 4)), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(ma, &dbl);
        listeOffen = !pick->isHidden();
        nimm("009");
        maName = kind<QLabel>(k, "LblMAName_F")->text();

        auto* atr = kind<QLineEdit>(k, "EdAtrNr_F");
        atr->setFocus();
        testsupport::bearbeite(atr, "2026-9");
        QFocusEvent raus(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(atr, &raus);
        fehler = msgs_.contains("Bei Auftragsbezogenen Eingaben ist die Auftragsnummer anzugeben");
        ordersOffen = !pick->isHidden();
        nimm("2026-00001");
        atrF = atr->text();
        atrK = kind<QLineEdit>(k, "EdAtrNr_K")->text();
        atrBez = kind<QLabel>(k, "LblAtrBez_F")->text();

        kind<QLineEdit>(k, "EdLDat")->setText("05.03.2026");
        testsupport::bearbeite(kind<QLineEdit>(k, "EdArtikel"), "WART");
        kind<QLineEdit>(k, "EdAnzahl")->setText("2");
        kind<QPushButton>(k, "BtnSpeichern_F")->click();
    });
    oeffneVomKontakt(7);
    EXPECT_TRUE(listeOffen);
    EXPECT_EQ(maName, "Kunz, Udo");
    EXPECT_TRUE(fehler);
    EXPECT_TRUE(ordersOffen);
    EXPECT_EQ(atrF, "2026-00001");
    EXPECT_EQ(atrK, "2026-00001");
    EXPECT_EQ(atrBez, "Spielplatz Nord");
    const auto pos = conn().first("SELECT * FROM VAKO060 WHERE LfdNr_VAKO001=?", {7});
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->toInt("LfdNr_VAKO005"), 9);
    EXPECT_EQ(pos->str("AtrNr"), "2026-00001");
}

// Typing into the billing input marks it: discarding asks first, and No keeps what was typed.
TEST_F(KarteiFenster, DiscardingTypedBillingInputAsksFirst) {
    dm().DBName = QStringLiteral("VAKO_001");
    QString betrag;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        kind<QPushButton>(k, "BtnDok_Leist")->click();
        testsupport::bearbeite(kind<QLineEdit>(k, "EdBetrag"), "12,50");
        msgs_.answerNext(platform::MsgAnswer::No);
        kind<QPushButton>(k, "BtnVerwerfen_F")->click();
        betrag = kind<QLineEdit>(k, "EdBetrag")->text();
        msgs_.answerNext(platform::MsgAnswer::Yes);   // the close asks too
    });
    oeffneVomKontakt(7);
    EXPECT_TRUE(msgs_.contains("Wollen Sie die ausgeführten Eingaben verwerfen?"));
    EXPECT_EQ(betrag, "12,50");
}

// The card fills the free area of the screen with its frame, not only with its inside: the buttons of the
// billing input at its bottom edge stay on the screen.
TEST_F(KarteiFenster, TheCardWithItsFrameAndItsBillingButtonsFitTheScreen) {
    dm().DBName = QStringLiteral("VAKO_001");
    QRect rahmen, frei;
    QStringList draussen;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        kind<QPushButton>(k, "BtnDok_Leist")->click();
        frei = k.screen()->availableGeometry();
        // the test screen is narrower than the card's commands: the height is what counts here
        const auto passt = [&] { return k.frameGeometry().top() >= frei.top() && k.frameGeometry().bottom() <= frei.bottom(); };
        testsupport::warteBis(passt, 2000);
        rahmen = k.frameGeometry();
        for (const char* name : {"BtnSpeichern_F", "BtnLoeschen_F", "BtnAlt2Neu"}) {
            auto* b = kind<QPushButton>(k, name);
            if (!b->isVisible() || !k.rect().contains(QRect(b->mapTo(&k, QPoint(0, 0)), b->size()))) draussen << name;
        }
    });
    oeffneVomKontakt(7);
    EXPECT_TRUE(rahmen.top() >= frei.top() && rahmen.bottom() <= frei.bottom())
        << "frame " << rahmen.top() << ".." << rahmen.bottom() << ", screen " << frei.top() << ".." << frei.bottom();
    EXPECT_TRUE(draussen.isEmpty()) << draussen.join(", ").toStdString();
}

// Nothing typed: the date and start time the card fills in itself when its first field is left are no
// input, so "Beenden" closes the card at once, on either side, without asking.
TEST_F(KarteiFenster, BeendenClosesWithoutAQuestionWhenNothingWasTyped) {
    dm().DBName = QStringLiteral("VAKO_001");
    for (bool faktura : {false, true}) {
        SCOPED_TRACE(faktura ? "Faktura" : "Karteikarte");
        msgs_.clear();
        bool zu = false;
        QString datum, zeit;
        wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
            k.activateWindow();
            testsupport::warteBis([&] { return k.isActiveWindow(); }, 2000);
            if (faktura) kind<QPushButton>(k, "BtnDok_Leist")->click();
            QLineEdit* erstes = kind<QLineEdit>(k, faktura ? "EdLDat" : "EdDokDat");
            erstes->setFocus(Qt::TabFocusReason);
            auto* beenden = kind<QPushButton>(k, "DBN_Beenden");
            beenden->setFocus(Qt::MouseFocusReason);   // the click's press takes the focus first
            datum = kind<QLineEdit>(k, "EdDokDat")->text();
            zeit = kind<QLineEdit>(k, "EdZeitVon_K")->text();
            beenden->click();
            zu = !k.isVisible();
            if (!zu) {
                msgs_.answerNext(platform::MsgAnswer::Yes);
                k.reject();
            }
        });
        oeffneVomKontakt(7);
        if (!faktura) {
            EXPECT_EQ(datum, QDate::currentDate().toString("dd.MM.yyyy")) << "the entry date was filled in";
            EXPECT_FALSE(zeit.isEmpty()) << "and the start time";
        }
        EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
        EXPECT_TRUE(zu);
    }
}

// Giving up ("Eingabe verwerfen") or saving the entry on the entry side ends the entry only: billing input
// typed before stays typed, and closing still asks for it.
TEST_F(KarteiFenster, DiscardingOrSavingTheEntryKeepsTheTypedBillingInput) {
    dm().DBName = QStringLiteral("VAKO_001");
    for (const bool speichern : {false, true}) {
        SCOPED_TRACE(speichern ? "Speichern" : "Verwerfen");
        msgs_.clear();
        QStringList fragen;
        QString text, betrag;
        bool offen = false;
        wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
            const testsupport::SchliesseAmEnde schluss(k);
            auto* wechsel = kind<QPushButton>(k, "BtnDok_Leist");
            wechsel->click();
            testsupport::bearbeite(kind<QLineEdit>(k, "EdBetrag"), "12,50");
            wechsel->click();
            kind<QLineEdit>(k, "EdSA")->setText("TEL");
            kind<QLineEdit>(k, "EdDokDat")->setText("04.04.2026");
            testsupport::bearbeite(kind<QLineEdit>(k, "EdDokText"), "Termin am Montag");
            if (speichern) {
                kind<QPushButton>(k, "BtnSpeichern")->click();
            } else {
                msgs_.answerNext(platform::MsgAnswer::Yes);
                kind<QPushButton>(k, "BtnVerwerfen")->click();
            }
            text = kind<QLineEdit>(k, "EdDokText")->text();
            msgs_.answerNext(platform::MsgAnswer::No);
            k.reject();
            offen = k.isVisible();
            fragen = msgs_.texts();
            betrag = kind<QLineEdit>(k, "EdBetrag")->text();
        });
        oeffneVomKontakt(7);
        EXPECT_EQ(text, "");
        EXPECT_EQ(fragen.count(contacts::kKarteiVerwerfenFrage), speichern ? 1 : 2);
        EXPECT_TRUE(offen);
        EXPECT_EQ(betrag, "12,50");
    }
}

// A double-click on a billing position while the billing input holds typed text asks first: "Ja" shows the
// position, "Nein" and Enter keep what was typed.
TEST_F(KarteiFenster, OpeningAPositionOverTypedBillingInputAsksFirst) {
    dm().DBName = QStringLiteral("VAKO_001");
    testsupport::mitGenannten(conn(), "VAKO060", Record{{"LfdNr", 1}, {"LfdNr_VAKO001", 7}, {"LDat", QDate(2026, 3, 2)}, {"ArtNr", "WART"},
                                                 {"ArtText", "Wartung"}, {"Anzahl", "2"}, {"Betrag", "80"}});
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        msgs_.clear();
        QString betrag, anzahl;
        wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
            const testsupport::SchliesseAmEnde schluss(k);
            kind<QPushButton>(k, "BtnDok_Leist")->click();
            testsupport::bearbeite(kind<QLineEdit>(k, "EdBetrag"), "12,50");
            auto* grid = kind<QTableView>(k, "wwDBG060");
            ASSERT_EQ(grid->model()->rowCount(), 1);
            antwort.naechste(msgs_);
            emit grid->doubleClicked(grid->model()->index(0, 0));
            betrag = kind<QLineEdit>(k, "EdBetrag")->text();
            anzahl = kind<QLineEdit>(k, "EdAnzahl")->text();
            if (!antwort.ja()) msgs_.answerNext(platform::MsgAnswer::Yes);   // the close asks for the kept input
            k.reject();
        });
        oeffneVomKontakt(7);
        EXPECT_TRUE(msgs_.contains("Wollen Sie die ausgeführten Eingaben verwerfen?"));
        EXPECT_EQ(betrag, QString(antwort.ja() ? "80,00" : "12,50"));
        EXPECT_EQ(anzahl, QString(antwort.ja() ? "2" : ""));
    }
}

// The position's text lines and its check boxes are input as much as its fields: closing after changing
// only them asks, and "Nein" keeps the card open.
TEST_F(KarteiFenster, ChangedPositionTextsAndBoxesAreNotDroppedSilently) {
    dm().DBName = QStringLiteral("VAKO_001");
    testsupport::mitGenannten(conn(), "VAKO060", Record{{"LfdNr", 1}, {"LfdNr_VAKO001", 7}, {"LDat", QDate(2026, 3, 2)}, {"ArtNr", "WART"},
                                                 {"ArtText", "Wartung"}, {"Anzahl", "2"}, {"Betrag", "80"}});
    const struct {
        const char* name;
        std::function<void(TFrmVAKO_Kartei&)> aendern;
    } faelle[]{
        {"Positionstext",
         [](TFrmVAKO_Kartei& k) {
             kind<QCheckBox>(k, "CBZText")->click();
             tippe(kind<QPlainTextEdit>(k, "MVarText"), "Zusatz");
         }},
        {"Brutto", [](TFrmVAKO_Kartei& k) { kind<QCheckBox>(k, "CBBrutto")->click(); }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        msgs_.clear();
        bool offen = false;
        wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
            const testsupport::SchliesseAmEnde schluss(k);
            kind<QPushButton>(k, "BtnDok_Leist")->click();
            auto* grid = kind<QTableView>(k, "wwDBG060");
            ASSERT_EQ(grid->model()->rowCount(), 1);
            emit grid->doubleClicked(grid->model()->index(0, 0));
            fall.aendern(k);
            msgs_.answerNext(platform::MsgAnswer::No);
            k.reject();
            offen = k.isVisible();
        });
        oeffneVomKontakt(7);
        EXPECT_TRUE(offen);
    }
}

// Going to the billing side and back keeps an entry typed on the card side.
TEST_F(KarteiFenster, TheEntryTypedOnTheCardSideOutlastsAVisitToTheBillingSide) {
    dm().DBName = QStringLiteral("VAKO_001");
    QString text, art;
    bool offen = false;
    wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
        const testsupport::SchliesseAmEnde schluss(k);
        testsupport::bearbeite(kind<QLineEdit>(k, "EdSA"), "TEL");
        testsupport::bearbeite(kind<QLineEdit>(k, "EdDokText"), "Rückruf vereinbart");
        auto* wechsel = kind<QPushButton>(k, "BtnDok_Leist");
        wechsel->click();
        wechsel->click();
        text = kind<QLineEdit>(k, "EdDokText")->text();
        art = kind<QLineEdit>(k, "EdSA")->text();
        msgs_.answerNext(platform::MsgAnswer::No);   // the close asks for the kept entry
        k.reject();
        offen = k.isVisible();
    });
    oeffneVomKontakt(7);
    EXPECT_EQ(text, QString::fromUtf8("Rückruf vereinbart"));
    EXPECT_EQ(art, "TEL");
    EXPECT_TRUE(offen);
}

// A look into another window (here the document management) keeps the entry typed on the card side, its date too.
TEST_F(KarteiFenster, TheTypedEntryOutlastsAnotherWindow) {
    QString text, art, datum;
    QStringList geoeffnet;
    wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
        core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
            geoeffnet << c.className;
            return core::WindowResult{};
        });
        testsupport::bearbeite(kind<QLineEdit>(k, "EdSA"), "TEL");
        testsupport::bearbeite(kind<QLineEdit>(k, "EdDokText"), "Rückruf vereinbart");
        kind<QLineEdit>(k, "EdDokDat")->setText("04.04.2026");
        kind<QPushButton>(k, "DBN_DokuVW")->click();
        core::WindowRegistry::setRecorder(nullptr);
        datum = kind<QLineEdit>(k, "EdDokDat")->text();
        text = kind<QLineEdit>(k, "EdDokText")->text();
        art = kind<QLineEdit>(k, "EdSA")->text();
        k.done(0);
    });
    oeffneVomKontakt(7);
    EXPECT_EQ(geoeffnet, QStringList{"TFrmA_DokuVW"});
    EXPECT_EQ(datum, "04.04.2026");
    EXPECT_EQ(text, QString::fromUtf8("Rückruf vereinbart"));
    EXPECT_EQ(art, "TEL");
}

// The service date of the billing input has the month calendar of the card's date fields.
TEST_F(KarteiFenster, ServiceDateOpensTheCalendar) {
    dm().DBName = QStringLiteral("VAKO_001");
    QString vorher, nachher;
    bool offen = false;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        kind<QPushButton>(k, "BtnDok_Leist")->click();
        auto* ldat = kind<QLineEdit>(k, "EdLDat");
        ldat->clear();
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(4, 4), ldat->mapToGlobal(QPointF(4, 4)), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(ldat, &dbl);
        vorher = ldat->text();
        auto* kalender = kind<QCalendarWidget>(k, "Kalender");
        offen = kalender->isVisible();
        emit kalender->clicked(QDate(2026, 2, 3));
        nachher = ldat->text();
        kalender->hide();
    });
    oeffneVomKontakt(7);
    EXPECT_EQ(vorher, QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_TRUE(offen);
    EXPECT_EQ(nachher, "03.02.2026");
}

// The order form takes the entry input's order number, else the billing input's, else none.
TEST_F(KarteiFenster, OrderFormTakesTheBillingOrderWhenTheEntryInputHasNone) {
    dm().DBName = QStringLiteral("VAKO_001");
    QStringList uebergeben;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        core::WindowRegistry::setRecorder([&](const core::WindowCall&) {
            uebergeben << dm().GlAtrNrS;
            return core::WindowResult{};
        });
        auto* eingabe = kind<QLineEdit>(k, "EdAtrNr_K");
        auto* faktura = kind<QLineEdit>(k, "EdAtrNr_F");
        const struct { const char* eingabe; const char* faktura; } faelle[] = {
            {"2026-00001", "2026-00002"}, {"", "2026-00002"}, {"0", "2026-00002"}, {"", ""}};
        for (const auto& f : faelle) {
            eingabe->setText(f.eingabe);
            faktura->setText(f.faktura);
            kind<QPushButton>(k, "DBN_Auftrag")->click();
        }
        core::WindowRegistry::setRecorder(nullptr);
    });
    oeffneVomKontakt(7);
    EXPECT_EQ(uebergeben, (QStringList{"2026-00001", "2026-00002", "2026-00002", ""}));
}

// Typing the entry's text counts as input like its kind does: closing asks before it is lost, and a double
// click on another entry asks before that entry replaces it ("Nein" and Enter keep the typed entry, with
// its contact).
TEST_F(KarteiFenster, TypedEntryTextIsNotReplacedOrClosedAwayWithoutAQuestion) {
    enum class Weg { Schliessen, Doppelklick };
    const testsupport::Antwort* ja = &testsupport::kJaNeinEnter[0];
    const testsupport::Antwort* nein = &testsupport::kJaNeinEnter[1];
    const testsupport::Antwort* enter = &testsupport::kJaNeinEnter[2];
    struct Fall {
        const char* wie;
        Weg weg;
        const testsupport::Antwort* antwort;
    };
    const Fall faelle[] = {{"Schließen, Nein", Weg::Schliessen, nein}, {"Schließen, Enter", Weg::Schliessen, enter},
                           {"Schließen, Ja", Weg::Schliessen, ja},     {"Doppelklick, Nein", Weg::Doppelklick, nein},
                           {"Doppelklick, Enter", Weg::Doppelklick, enter}, {"Doppelklick, Ja", Weg::Doppelklick, ja}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        bool gelaufen = false;
        wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
            auto* text = kind<QLineEdit>(k, "EdDokText");
            tippe(text, "Termin am Montag");
            msgs_.clear();
            fall.antwort->naechste(msgs_);
            if (fall.weg == Weg::Schliessen) {
                k.close();
            } else {
                oeffneErsten(k);
            }
            EXPECT_EQ(msgs_.texts(), QStringList{contacts::kKarteiVerwerfenFrage});
            const bool bleibt = !fall.antwort->ja();
            EXPECT_EQ(k.isVisible(), bleibt || fall.weg == Weg::Doppelklick);
            EXPECT_EQ(text->text(), bleibt ? "Termin am Montag" : fall.weg == Weg::Doppelklick ? "Angebot besprochen" : text->text());
            gelaufen = true;
            if (k.isVisible()) k.done(QDialog::Rejected);
        });
        oeffneVomKontakt(7);
        EXPECT_TRUE(gelaufen);
    }
}

// The entry's staff member is entry input like its kind and order: a double click on another entry asks
// before it replaces a typed staff number.
TEST_F(KarteiFenster, ATypedStaffNumberIsEntryInput) {
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 9}, {"PersonalNr", "17"}, {"Name1", "Kunz"}, {"Name2", "Udo"}});
    QStringList fragen;
    QString danach;
    wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
        auto* ma = kind<QLineEdit>(k, "EdMANR_k");
        testsupport::bearbeite(ma, "17");
        msgs_.answerNext(platform::MsgAnswer::No);
        oeffneErsten(k);
        fragen = msgs_.texts();
        danach = ma->text();
        k.done(0);
    });
    oeffneVomKontakt(7);
    EXPECT_EQ(fragen, QStringList{contacts::kKarteiVerwerfenFrage});
    EXPECT_EQ(danach, "17");
}

// On the business card a typed entry survives a look at the billing input, and the first double click on
// the card of all contacts (which turns it into the entry's contact's card) asks before it drops the input.
TEST_F(KarteiFenster, TypedEntrySurvivesTheBillingInputAndTheTurnToAContactsCard) {
    dm().DBName = QStringLiteral("VAKO_001");
    QString nachFaktura;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        auto* text = kind<QLineEdit>(k, "EdDokText");
        tippe(text, "Termin am Montag");
        kind<QPushButton>(k, "BtnDok_Leist")->click();   // to the billing input ...
        kind<QPushButton>(k, "BtnDok_Leist")->click();   // ... and back
        nachFaktura = text->text();
        msgs_.answerNext(platform::MsgAnswer::Yes);   // the close asks
    });
    oeffneVomKontakt(7);
    EXPECT_EQ(nachFaktura, "Termin am Montag");

    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        QString danach;
        QStringList fragen;
        wennKarte([&](TFrmVAKO_Kartei& k) {
            auto* text = kind<QLineEdit>(k, "EdDokText");
            tippe(text, "Termin am Montag");
            msgs_.clear();
            antwort.naechste(msgs_);
            oeffneErsten(k);
            fragen = msgs_.texts();
            danach = text->text();
            if (!antwort.ja()) msgs_.answerNext(platform::MsgAnswer::Yes);   // the close asks
        });
        oeffneVomKontakt(0);
        EXPECT_EQ(fragen, QStringList{contacts::kKarteiVerwerfenFrage});
        EXPECT_EQ(danach, antwort.ja() ? "" : "Termin am Montag");
    }
}

// During a re-billing run the prepared position is the run's, not typed, and Escape skips it; what the user
// types into it is input: a double-click on a position, or Escape, asks before it goes ("Nein" and Enter keep
// what was typed, and the run at its position).
TEST_F(KarteiFenster, InputTypedIntoAPositionTheReBillingPreparedIsNotDroppedSilently) {
    dm().DBName = QStringLiteral("VAKO_001");
    dm().GlMWSt1 = 19;
    core::insertRecordReturningId(conn(), "VAKO062", Record{{"ReJahr", 2024}, {"ReNr", 17}, {"LfdNr_VAKO001", 7}}, "LfdNr");
    for (const char* anz : {"1", "2"})
        core::insertRecordReturningId(conn(), "VAKO060",
                                      Record{{"LfdNr_VAKO001", 7}, {"LDat", QDate(2024, 1, 10)}, {"ArtNr", "WART"}, {"ArtText", "Wartung"},
                                             {"Anzahl", anz}, {"Betrag", "80.00"}, {"ReNr", 202417}, {"Faktor", "1"}, {"Steuer", "19"}},
                                      "LfdNr");
    enum class Weg { Doppelklick, Escape };
    for (const Weg weg : {Weg::Doppelklick, Weg::Escape})
        for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
            SCOPED_TRACE(std::string(weg == Weg::Doppelklick ? "Doppelklick, " : "Escape, ") + antwort.name);
            QStringList fragen;
            QString vorher, anzahl;
            bool laeuft = false;
            wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
                const testsupport::SchliesseAmEnde schluss(k);
                kind<QPushButton>(k, "BtnDok_Leist")->click();
                kind<QPushButton>(k, "BtnAlt2Neu")->click();
                auto* box = kind<QComboBox>(k, "CBReNrAlt2Neu");
                ASSERT_EQ(box->count(), 1);
                emit box->activated(0);
                for (int i = 0; i < 2; ++i) kind<QListWidget>(k, "CLBAlt2Neu")->item(i)->setCheckState(Qt::Checked);
                kind<QPushButton>(k, "BtnOkAlt2Neu")->click();
                auto* feld = kind<QLineEdit>(k, "EdAnzahl");
                vorher = feld->text();   // the run's position
                testsupport::bearbeite(feld, "7");
                msgs_.clear();
                antwort.naechste(msgs_);
                if (weg == Weg::Doppelklick) {
                    auto* grid = kind<QTableView>(k, "wwDBG060");
                    emit grid->doubleClicked(grid->model()->index(0, 0));
                } else {
                    testsupport::taste(&k, Qt::Key_Escape);
                }
                fragen = msgs_.texts();
                anzahl = feld->text();
                laeuft = kind<QWidget>(k, "PAlt2Neu")->isVisible();
            });
            oeffneVomKontakt(7);
            EXPECT_EQ(vorher, "1");
            EXPECT_EQ(fragen, QStringList{contacts::kKarteiVerwerfenFrage});
            if (!antwort.ja()) { EXPECT_EQ(anzahl, "7"); }
            if (weg == Weg::Escape) { EXPECT_EQ(anzahl, antwort.ja() ? "2" : "7") << "Ja skips to the run's next position"; }
            EXPECT_TRUE(laeuft);
        }
}

// The view of all contacts has no billing side: "Gesamt" pressed on the billing side turns to the entry side,
// and "zur Faktura" is gone until the card is a contact's card again, so no position is stored without one.
TEST_F(KarteiFenster, TheViewOfAllContactsHasNoBillingSide) {
    dm().DBName = QStringLiteral("VAKO_001");
    bool faktura = true, eingabe = false, wieder = false;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        auto* grid = kind<QTableView>(k, "wwDBG011");
        const auto oeffne = [&](int zeile) {
            const QModelIndex i = grid->model()->index(zeile, 0);
            grid->setCurrentIndex(i);
            emit grid->doubleClicked(i);
        };
        oeffne(0);   // an entry of the card's contact: "Gesamt" can be pressed
        kind<QPushButton>(k, "BtnDok_Leist")->click();
        kind<QPushButton>(k, "DBN_Gesamt")->click();
        faktura = kind<QPushButton>(k, "BtnDok_Leist")->isVisible();
        eingabe = kind<QWidget>(k, "EdDokText")->isVisible();
        oeffne(0);   // turns to that entry's contact's card
        wieder = kind<QPushButton>(k, "BtnDok_Leist")->isVisible();
    });
    oeffneVomKontakt(7, true);
    EXPECT_FALSE(faktura);
    EXPECT_TRUE(eingabe);
    EXPECT_TRUE(wieder);
}

// Typed billing input belongs to the contact it was typed for. Opening another contact's entry while the card
// shows its entry side (from the view of all contacts, or in the card's list filtered to that contact) asks
// first: "Ja" empties the billing input before the card turns to the other contact, "Nein" and Enter keep it
// and the card where it was; back on its contact's card, a save stores the position for that contact.
TEST_F(KarteiFenster, TypedBillingInputDoesNotGoOverToAnotherContact) {
    dm().DBName = QStringLiteral("VAKO_001");
    dm().GlMWSt1 = 19;
    dm().GlMWSt2 = 7;
    core::insertRecordReturningId(conn(), "VAKO046", Record{{"ArtNr", "WART"}, {"Text", "Wartung"}, {"VK", "80.00"}, {"USTKz", "1"}},
                                  "LfdNr");
    enum class Weg { Gesamt, Filter };
    for (const Weg weg : {Weg::Gesamt, Weg::Filter})
        for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
            SCOPED_TRACE(std::string(weg == Weg::Gesamt ? "Gesamt, " : "Filter, ") + antwort.name);
            msgs_.clear();
            conn().execute("DELETE FROM VAKO060");
            QStringList fragen;
            int kontakt = -1;
            QString artikel;
            wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
                const testsupport::SchliesseAmEnde schluss(k);
                auto* grid = kind<QTableView>(k, "wwDBG011");
                const auto oeffne = [&](const QString& text) {
                    for (int r = 0; r < grid->model()->rowCount(); ++r)
                        if (k.eintraege().at(r).str("text") == text) {
                            const QModelIndex i = grid->model()->index(r, 0);
                            grid->setCurrentIndex(i);
                            emit grid->doubleClicked(i);
                            return;
                        }
                    ADD_FAILURE() << "no entry " << text.toStdString();
                };
                oeffne(QString::fromUtf8("Rückruf"));   // an entry of the card's contact: "Gesamt" can be pressed
                auto* wechsel = kind<QPushButton>(k, "BtnDok_Leist");
                wechsel->click();
                kind<QLineEdit>(k, "EdLDat")->setText("05.03.2026");
                testsupport::bearbeite(kind<QLineEdit>(k, "EdArtikel"), "WART");
                testsupport::bearbeite(kind<QLineEdit>(k, "EdAnzahl"), "2");
                wechsel->click();   // back to the entry side
                if (weg == Weg::Gesamt) {
                    kind<QPushButton>(k, "DBN_Gesamt")->click();
                } else {
                    kind<QPushButton>(k, "DBN_Filter")->click();
                    kind<QLineEdit>(k, "EdFKontakt")->setText("8");
                    kind<QPushButton>(k, "BtnFilterSetzen")->click();
                }
                antwort.naechste(msgs_);
                oeffne("fremder Kontakt");
                fragen = msgs_.texts();
                kontakt = k.kontakt();
                if (weg == Weg::Gesamt && !antwort.ja()) oeffne(QString::fromUtf8("Rückruf"));   // back to the contact's card
                wechsel->click();   // to the billing side
                artikel = kind<QLineEdit>(k, "EdArtikel")->text();
                if (!antwort.ja()) kind<QPushButton>(k, "BtnSpeichern_F")->click();
            });
            oeffneVomKontakt(7, true);
            EXPECT_EQ(fragen, QStringList{contacts::kKarteiVerwerfenFrage});
            EXPECT_EQ(kontakt, antwort.ja() ? 8 : weg == Weg::Gesamt ? 0 : 7);
            EXPECT_EQ(artikel, antwort.ja() ? "" : "WART");
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO060 WHERE LfdNr_VAKO001=?", {7}).toInt(), antwort.ja() ? 0 : 1);
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO060 WHERE LfdNr_VAKO001<>?", {7}).toInt(), 0);
        }
}

// On the card of all contacts the entry's contact is searched for each entry: saving the entry for it keeps
// the card of all contacts, and the next entry has its contact to search again.
TEST_F(KarteiFenster, AContactSearchedForAnEntryLeavesTheCardOfAllContacts) {
    core::WindowRegistry::add(core::kKundIdentWindow, [](QWidget*, core::TDataModule01&, const QVariantList&) {
        core::KundIdentErg e;
        e.Erg_LfdNr = 8;
        e.Erg_SName = "KITA";
        return core::WindowResult{core::WindowResult::Accepted, core::kundIdentFields(e)};
    });
    int vorher = 0, nachher = 0;
    bool suchbar = false;
    QString kontakt;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        vorher = k.eintraege().size();
        kind<QPushButton>(k, "BtnSuchKontakt")->click();
        kind<QLineEdit>(k, "EdSA")->setText("TEL");
        kind<QLineEdit>(k, "EdDokDat")->setText("04.04.2026");
        kind<QLineEdit>(k, "EdDokText")->setText("Kita angerufen");
        kind<QPushButton>(k, "BtnSpeichern")->click();
        nachher = k.eintraege().size();
        suchbar = kind<QPushButton>(k, "BtnSuchKontakt")->isEnabled();
        kontakt = kind<QLineEdit>(k, "EdKontakt")->text();
    });
    oeffneVomKontakt(0);
    core::WindowRegistry::remove(core::kKundIdentWindow);
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO001 FROM VAKO011 WHERE Text=?", {QStringLiteral("Kita angerufen")}).toInt(), 8);
    EXPECT_EQ(nachher, vorher + 1);
    EXPECT_TRUE(suchbar);
    EXPECT_EQ(kontakt, "");
}

// "Vorlagedatum ENTFERNEN" from the list's menu empties the entry input: with a typed entry it asks first,
// and "Nein" keeps the input and leaves the date.
TEST_F(KarteiFenster, RemovingAFollowUpDateFromTheListAsksBeforeTheTypedEntryGoes) {
    conn().execute("UPDATE VAKO011 SET VorlageDatum=? WHERE LfdNr=1", {QDate(2026, 5, 1)});
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        QString danach;
        QStringList fragen;
        wennKarte([&](TFrmVAKO_Kartei& k) {
            auto* text = kind<QLineEdit>(k, "EdDokText");
            tippe(text, "Termin am Montag");
            auto* grid = kind<QTableView>(k, "wwDBG011");
            grid->setCurrentIndex(grid->model()->index(0, 0));
            msgs_.clear();
            antwort.naechste(msgs_);
            for (QAction* a : kind<QMenu>(k, "PopupKartei")->actions())
                if (a->text() == "Vorlagedatum ENTFERNEN") a->trigger();
            fragen = msgs_.texts();
            danach = text->text();
            if (!antwort.ja()) msgs_.answerNext(platform::MsgAnswer::Yes);   // the close asks
        });
        oeffneVomKontakt(7);
        EXPECT_EQ(fragen, QStringList{contacts::kKarteiVerwerfenFrage});
        EXPECT_EQ(danach, antwort.ja() ? "" : "Termin am Montag");
        EXPECT_EQ(conn().first("SELECT VorlageDatum FROM VAKO011 WHERE LfdNr=1")->isNull("VorlageDatum"), antwort.ja());
        conn().execute("UPDATE VAKO011 SET VorlageDatum=? WHERE LfdNr=1", {QDate(2026, 5, 1)});
    }
}

// "Auftrag" on the card of all contacts opens the order window for the contact searched for the entry.
TEST_F(KarteiFenster, TheOrderWindowTakesTheContactSearchedForTheEntry) {
    dm().GlMandSys = 1;
    core::WindowRegistry::add(core::kKundIdentWindow, [](QWidget*, core::TDataModule01&, const QVariantList&) {
        core::KundIdentErg e;
        e.Erg_LfdNr = 8;
        e.Erg_SName = "KITA";
        return core::WindowResult{core::WindowResult::Accepted, core::kundIdentFields(e)};
    });
    QVariant kontakt;
    QString suchname;
    wennKarte([&](TFrmVAKO_Kartei& k) {
        kind<QPushButton>(k, "BtnSuchKontakt")->click();
        core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
            kontakt = c.args.value(c.argNames.indexOf("u_lfdnr001"));
            suchname = dm().paths.VuString2;
            return core::WindowResult{};
        });
        kind<QPushButton>(k, "DBN_Auftrag")->click();
        core::WindowRegistry::setRecorder(nullptr);
    });
    oeffneVomKontakt(0);
    core::WindowRegistry::remove(core::kKundIdentWindow);
    EXPECT_EQ(kontakt.toInt(), 8);
    EXPECT_EQ(suchname, "KITA");
}

// During a re-billing run a position opened over the untouched prepared one leaves that one in the run:
// giving up the opened position brings the prepared one back instead of skipping it.
TEST_F(KarteiFenster, APositionOpenedDuringTheReBillingLeavesThePreparedOneInTheRun) {
    dm().DBName = QStringLiteral("VAKO_001");
    dm().GlMWSt1 = 19;
    core::insertRecordReturningId(conn(), "VAKO062", Record{{"ReJahr", 2024}, {"ReNr", 17}, {"LfdNr_VAKO001", 7}}, "LfdNr");
    for (const char* anz : {"1", "2"})
        core::insertRecordReturningId(conn(), "VAKO060",
                                      Record{{"LfdNr_VAKO001", 7}, {"LDat", QDate(2024, 1, 10)}, {"ArtNr", "WART"}, {"ArtText", "Wartung"},
                                             {"Anzahl", anz}, {"Betrag", "80.00"}, {"ReNr", 202417}, {"Faktor", "1"}, {"Steuer", "19"}},
                                      "LfdNr");
    core::insertRecordReturningId(conn(), "VAKO060",
                                  Record{{"LfdNr_VAKO001", 7}, {"LDat", QDate(2026, 3, 2)}, {"ArtNr", "WART"}, {"ArtText", "Wartung"},
                                         {"Anzahl", "5"}, {"Betrag", "80.00"}, {"Faktor", "1"}, {"Steuer", "19"}},
                                  "LfdNr");
    QStringList fragen;
    QString geoeffnet, danach;
    bool markiert = false;
    wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
        const testsupport::SchliesseAmEnde schluss(k);
        kind<QPushButton>(k, "BtnDok_Leist")->click();
        kind<QPushButton>(k, "BtnAlt2Neu")->click();
        emit kind<QComboBox>(k, "CBReNrAlt2Neu")->activated(0);
        auto* liste = kind<QListWidget>(k, "CLBAlt2Neu");
        ASSERT_EQ(liste->count(), 2);
        for (int i = 0; i < 2; ++i) liste->item(i)->setCheckState(Qt::Checked);
        kind<QPushButton>(k, "BtnOkAlt2Neu")->click();
        ASSERT_EQ(kind<QLineEdit>(k, "EdAnzahl")->text(), "1");   // prepared
        msgs_.clear();
        auto* grid = kind<QTableView>(k, "wwDBG060");
        ASSERT_EQ(grid->model()->rowCount(), 3);
        emit grid->doubleClicked(grid->model()->index(2, 0));   // the unbilled position
        fragen = msgs_.texts();
        geoeffnet = kind<QLineEdit>(k, "EdAnzahl")->text();
        markiert = liste->item(0)->checkState() == Qt::Checked;
        kind<QPushButton>(k, "BtnVerwerfen_F")->click();
        danach = kind<QLineEdit>(k, "EdAnzahl")->text();
    });
    oeffneVomKontakt(7);
    EXPECT_TRUE(fragen.isEmpty()) << fragen.join(" | ").toStdString();
    EXPECT_EQ(geoeffnet, "5");
    EXPECT_TRUE(markiert) << "the prepared position stays marked for the run";
    EXPECT_EQ(danach, "1") << "the run comes back to its prepared position";
}

// After saving an entry the list shows the card's usual view, and the filter button no longer looks set;
// deleting an opened entry that was typed into leaves nothing typed behind, so closing asks nothing.
TEST_F(KarteiFenster, SavingOrDeletingAnEntryLeavesNothingStale) {
    bool rot = true, panel = false, zu = false;
    int zeilen = 0;
    QStringList fragen;
    wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
        const testsupport::SchliesseAmEnde schluss(k);
        kind<QPushButton>(k, "DBN_Filter")->click();
        kind<QLineEdit>(k, "EdFDokVon")->setText("03.03.2026");
        kind<QPushButton>(k, "BtnFilterSetzen")->click();
        ASSERT_EQ(k.eintraege().size(), 1);
        ASSERT_FALSE(kind<QPushButton>(k, "DBN_Filter")->styleSheet().isEmpty());
        kind<QLineEdit>(k, "EdSA")->setText("TEL");
        kind<QLineEdit>(k, "EdDokDat")->setText("04.04.2026");
        kind<QLineEdit>(k, "EdDokText")->setText("Termin vereinbart");
        kind<QPushButton>(k, "BtnSpeichern")->click();
        zeilen = k.eintraege().size();
        rot = !kind<QPushButton>(k, "DBN_Filter")->styleSheet().isEmpty();
        kind<QPushButton>(k, "DBN_Filter")->click();   // not set: opens the filter panel
        panel = kind<QFrame>(k, "PFilter")->isVisible();
        kind<QPushButton>(k, "DBN_Filter")->click();

        oeffneErsten(k);
        tippe(kind<QLineEdit>(k, "EdDokText"), " x");
        msgs_.answerNext(platform::MsgAnswer::Yes);
        kind<QPushButton>(k, "BtnLoeschen")->click();
        msgs_.clear();
        k.reject();
        fragen = msgs_.texts();
        zu = !k.isVisible();
    });
    oeffneVomKontakt(7);
    EXPECT_EQ(zeilen, 3);
    EXPECT_FALSE(rot);
    EXPECT_TRUE(panel);
    EXPECT_TRUE(fragen.isEmpty()) << fragen.join(" | ").toStdString();
    EXPECT_TRUE(zu);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO011 WHERE LoeKenn IS NULL").toInt(), 3);
}

// A row of the list without a contact, clicked or opened, leaves the card without a contact: billing input
// typed before stays with its contact, and no position is stored for no contact.
TEST_F(KarteiFenster, NoPositionIsStoredWithoutAContact) {
    dm().DBName = QStringLiteral("VAKO_001");
    dm().GlMWSt1 = 19;
    dm().GlMWSt2 = 7;
    core::insertRecordReturningId(conn(), "VAKO046", Record{{"ArtNr", "WART"}, {"Text", "Wartung"}, {"VK", "80.00"}, {"USTKz", "1"}},
                                  "LfdNr");
    eintrag(4, 0, "ohne Kontakt");
    for (const bool doppelt : {false, true}) {
        SCOPED_TRACE(doppelt ? "Doppelklick" : "Klick");
        msgs_.clear();
        conn().execute("DELETE FROM VAKO060");
        int kontakt = -1;
        QString anzahl;
        wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
            const testsupport::SchliesseAmEnde schluss(k);
            auto* wechsel = kind<QPushButton>(k, "BtnDok_Leist");
            const auto position = [&](const char* anzahl) {
                kind<QLineEdit>(k, "EdLDat")->setText("05.03.2026");
                testsupport::bearbeite(kind<QLineEdit>(k, "EdArtikel"), "WART");
                testsupport::bearbeite(kind<QLineEdit>(k, "EdAnzahl"), anzahl);
            };
            wechsel->click();
            position("2");
            wechsel->click();   // back to the entry side
            kind<QPushButton>(k, "DBN_Filter")->click();
            kind<QLineEdit>(k, "EdFKontakt")->clear();   // all contacts' entries
            kind<QPushButton>(k, "BtnFilterSetzen")->click();
            auto* grid = kind<QTableView>(k, "wwDBG011");
            int zeile = -1;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (k.eintraege().at(r).str("text") == "ohne Kontakt") zeile = r;
            ASSERT_GE(zeile, 0);
            const QModelIndex i = grid->model()->index(zeile, 0);
            grid->setCurrentIndex(i);
            if (doppelt) emit grid->doubleClicked(i);
            else emit grid->clicked(i);
            kontakt = k.kontakt();
            // every question is answered "Ja"; wherever a billing input can still be reached, a position is saved
            if (wechsel->isVisible()) wechsel->click();
            if (kind<QWidget>(k, "BtnSpeichern_F")->isVisible()) {
                if (kind<QLineEdit>(k, "EdArtikel")->text().isEmpty()) position("3");
                kind<QPushButton>(k, "BtnSpeichern_F")->click();
            }
            // back on the contact's card, the billing input typed for it is still there
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (k.eintraege().at(r).str("text") == QString::fromUtf8("Rückruf")) {
                    grid->setCurrentIndex(grid->model()->index(r, 0));
                    emit grid->doubleClicked(grid->model()->index(r, 0));
                    break;
                }
            ASSERT_TRUE(wechsel->isVisible());
            wechsel->click();
            anzahl = kind<QLineEdit>(k, "EdAnzahl")->text();
        });
        oeffneVomKontakt(7);
        EXPECT_EQ(kontakt, 0);
        EXPECT_EQ(conn().scalar(testsupport::testaufbau("SELECT COUNT(*) FROM VAKO060 WHERE COALESCE(LfdNr_VAKO001,0)<>7")).toInt(), 0);
        if (!doppelt) { EXPECT_EQ(anzahl, "2"); }   // opening the entry asked before the input went
    }
}

// A click on an object's entry of another contact turns the card to that contact; billing input typed for the
// card's contact is asked for before the billing side follows: "Ja" empties it, "Nein" and Enter keep it with
// its contact, where a save stores it.
TEST_F(KarteiFenster, AClickOnAnotherContactsObjectEntryAsksBeforeTheBillingInputFollows) {
    dm().DBName = QStringLiteral("VAKO_001");
    dm().GlMWSt1 = 19;
    dm().GlMWSt2 = 7;
    core::insertRecordReturningId(conn(), "VAKO046", Record{{"ArtNr", "WART"}, {"Text", "Wartung"}, {"VK", "80.00"}, {"USTKz", "1"}},
                                  "LfdNr");
    testsupport::zeilenDa(conn(), "VAKO010", {5});   // the other contact's object
    conn().execute("UPDATE VAKO011 SET LfdNr_VAKO010=? WHERE LfdNr=?", {5, 2});
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        msgs_.clear();
        conn().execute("DELETE FROM VAKO060");
        int kontakt = -1;
        QStringList fragen;
        QString artikel;
        wennModal<TFrmVAKO_Kartei>([&](TFrmVAKO_Kartei& k) {
            const testsupport::SchliesseAmEnde schluss(k);
            auto* wechsel = kind<QPushButton>(k, "BtnDok_Leist");
            wechsel->click();
            kind<QLineEdit>(k, "EdLDat")->setText("05.03.2026");
            testsupport::bearbeite(kind<QLineEdit>(k, "EdArtikel"), "WART");
            testsupport::bearbeite(kind<QLineEdit>(k, "EdAnzahl"), "2");
            wechsel->click();
            kind<QPushButton>(k, "DBN_Filter")->click();
            kind<QLineEdit>(k, "EdFKontakt")->clear();   // all contacts' entries
            kind<QPushButton>(k, "BtnFilterSetzen")->click();
            auto* grid = kind<QTableView>(k, "wwDBG011");
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (k.eintraege().at(r).str("text") == "fremder Kontakt") {
                    grid->setCurrentIndex(grid->model()->index(r, 0));
                    emit grid->clicked(grid->model()->index(r, 0));
                }
            kontakt = k.kontakt();
            msgs_.clear();
            antwort.naechste(msgs_);
            wechsel->click();   // to the billing side
            fragen = msgs_.texts();
            artikel = kind<QLineEdit>(k, "EdArtikel")->text();
            if (!antwort.ja()) kind<QPushButton>(k, "BtnSpeichern_F")->click();
        });
        oeffneVomKontakt(7);
        EXPECT_EQ(kontakt, 8);
        EXPECT_EQ(fragen, QStringList{contacts::kKarteiVerwerfenFrage});
        EXPECT_EQ(artikel, antwort.ja() ? "" : "WART");
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO060 WHERE LfdNr_VAKO001=?", {7}).toInt(), antwort.ja() ? 0 : 1);
        EXPECT_EQ(conn().scalar(testsupport::testaufbau("SELECT COUNT(*) FROM VAKO060 WHERE COALESCE(LfdNr_VAKO001,0)<>7")).toInt(), 0);
    }
}
