#include "contacts/Vako_Kunden_Rechnung.h"
#include "contacts/Vako_Kunden_Tabs.h"
#include "contacts/Vako_Kunden_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/Decimal.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <string>
#include <gtest/gtest.h>

using contacts::TFrm_Kunden;
using core::Record;

using testsupport::kind;
using testsupport::tippe;
using testsupport::wennModal;

namespace {

// A remark longer than its column that reached the field past its limit (the field cuts what is typed or
// pasted): the save refuses it, as it refuses any value its column cannot hold.
void zuLangeBemerkung(QPlainTextEdit* bemerkung) {
    const QSignalBlocker ohneGrenze(bemerkung);
    bemerkung->setPlainText(QString(1001, 'x'));
}

class KundenReiterFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().DBName = QStringLiteral("VAKO_7");
        dm().GlZ1 = 1;
        dm().GlFirmAbk = QStringLiteral("XYZ");
        TFrm_Kunden::registerWindow();
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 10}, {"KdNr", "00010"}, {"SuchName", "BONN"},
                                                     {"Name1", "Stadt Bonn"}, {"Name4", "Kommune"}, {"AdrArt", "1000000000"}});
        testsupport::mitGenannten(conn(), "VAKO002", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO001", 10}, {"SuchName", "MEIER"},
                                                     {"Name1", "Meier"}, {"Telefon", "0228 1"}});
        contacts::schreibeAbwAdresse(dm(), 10, contacts::AbwArt::Lieferschein, Record{{"Name1", "Lager Süd"}, {"Ort", "Bonn"}});
    }
    static void reiter(QWidget& w, const char* seite) {
        auto* tabs = kind<QTabWidget>(w, "PageControl");
        tabs->setCurrentWidget(kind<QWidget>(w, seite));
    }
    void oeffne() {
        core::WindowRegistry::open(nullptr, dm(),
                                   core::WindowCall{QStringLiteral("TFrm_Kunden"), QStringLiteral("Kunden-Verwaltung"),
                                                    {"OArt", "VArt", "Aufruf", "Kunde"}, {"I", "S", "M", "10"}});
    }
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(KundenReiterFenster, TabsShowAndStoreTheContactsData) {
    bool gelaufen = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        // deviating address loaded for the shown contact
        EXPECT_TRUE(kind<QCheckBox>(w, "CBAbwAdr")->isChecked());
        EXPECT_EQ(kind<QLineEdit>(w, "LSAnschr_Name1")->text(), QString::fromUtf8("Lager Süd"));
        EXPECT_EQ(kind<QLineEdit>(w, "REAnschr_Name1")->text(), "");

        reiter(w, "TabAnsprech");
        auto* grid = kind<QTableView>(w, "GridAnsprech")->model();
        EXPECT_EQ(grid->rowCount(), 1);   // the delivery address row is no contact person
        EXPECT_EQ(kind<QLineEdit>(w, "AP_Name1")->text(), "Meier");

        // a new conditions row, stored by going to another tab
        reiter(w, "TabRechnung");
        auto* neu = kind<QPushButton>(w, "BtnReNeu");
        EXPECT_TRUE(neu->isEnabled());
        neu->click();
        tippe(kind<QLineEdit>(w, "StdSatz1"), "58,5");
        kind<QComboBox>(w, "ZKond")->setCurrentIndex(3);
        EXPECT_EQ(kind<QLineEdit>(w, "MandReferenz")->text(), "XYZEE000010");
        reiter(w, "TabAnschrift");
        reiter(w, "TabRechnung");
        EXPECT_FALSE(kind<QPushButton>(w, "BtnReNeu")->isEnabled());
        EXPECT_EQ(kind<QLineEdit>(w, "StdSatz1")->text(), "58,50");
        EXPECT_EQ(kind<QComboBox>(w, "ZKond")->currentIndex(), 3);

        // typing into the invoice column writes it with the contact
        reiter(w, "TabAnschrift");
        kind<QPushButton>(w, "BtnAendern")->click();
        tippe(kind<QLineEdit>(w, "REAnschr_Name1"), QString::fromUtf8("Kämmerei"));
        kind<QPushButton>(w, "BtnSpeichern")->click();
        EXPECT_EQ(kind<QLineEdit>(w, "REAnschr_Name1")->text(), QString::fromUtf8("Kämmerei"));
        gelaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    EXPECT_TRUE(gelaufen);
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();

    const auto abr = conn().first("SELECT * FROM VAKO003");
    ASSERT_TRUE(abr);
    EXPECT_EQ(abr->toInt("LfdNr_VAKO001"), 10);
    EXPECT_EQ(abr->str("ErstKenn"), "1");
    EXPECT_EQ(abr->toInt("ZKond"), 4);
    EXPECT_EQ(abr->str("MandReferenz"), "XYZEE000010");
    EXPECT_EQ(conn().scalar("SELECT Name1 FROM VAKO002 WHERE LfdNr_VAKO001=? AND TreeTitle='REAnschr'", {10}).toString(),
              QString::fromUtf8("Kämmerei"));
    // the delivery column was not typed in: its row is untouched
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO002 WHERE TreeTitle='LSAnschr' AND AendDat IS NULL").toInt(), 1);
}

TEST_F(KundenReiterFenster, OrderTabOpensTheOrderWindowAndReturnsToTheAddress) {
    dm().GlServiceLogin = true;
    testsupport::zeilenDa(conn(), "VAKO005", {5});   // the contact's staff member
    conn().execute("UPDATE VAKO001 SET LfdNr_VAKO005=?, PLZS=?, Ort=? WHERE LfdNr=?", {5, QStringLiteral("53111"), QStringLiteral("Bonn"), 10});
    QList<core::WindowCall> geoeffnet;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
            geoeffnet << c;
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
        reiter(w, "TabAuftraege");
        core::WindowRegistry::setRecorder({});
        EXPECT_EQ(kind<QTabWidget>(w, "PageControl")->currentWidget(), kind<QWidget>(w, "TabAnschrift"));
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    ASSERT_EQ(geoeffnet.size(), 1);
    EXPECT_EQ(geoeffnet[0].className, "TFrm_AtrVw");
    EXPECT_EQ(geoeffnet[0].args, (QVariantList{0, 10, 5}));
    EXPECT_EQ(dm().paths.VuString2, "BONN");
    EXPECT_EQ(dm().paths.VuString9, "53111");
    EXPECT_EQ(dm().paths.VuString6, "Bonn");
}

TEST_F(KundenReiterFenster, AFailedAddressWriteIsReportedAndTheContactStaysSaved) {
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        kind<QPushButton>(w, "BtnAendern")->click();
        tippe(kind<QLineEdit>(w, "Name2"), "Rathaus");
        tippe(kind<QLineEdit>(w, "REAnschr_Name1"), "Kasse");
        conn().execute("DROP TABLE VAKO002");
        kind<QPushButton>(w, "BtnSpeichern")->click();
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    EXPECT_TRUE(msgs_.texts().contains(contacts::abwFehler(contacts::AbwArt::Rechnung))) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(conn().scalar("SELECT Name2 FROM VAKO001 WHERE LfdNr=?", {10}).toString(), "Rathaus");
}

TEST_F(KundenReiterFenster, ConditionsThatCannotBeStoredKeepTheUserOnTheirTab) {
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        reiter(w, "TabRechnung");
        kind<QPushButton>(w, "BtnReNeu")->click();
        tippe(kind<QLineEdit>(w, "StdSatz1"), "58,5x");
        reiter(w, "TabAnsprech");
        EXPECT_EQ(kind<QTabWidget>(w, "PageControl")->currentWidget(), kind<QWidget>(w, "TabRechnung"));
        EXPECT_EQ(kind<QLineEdit>(w, "StdSatz1")->text(), "58,5x");
        kind<QPushButton>(w, "BtnReAbbruch")->click();
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    ASSERT_EQ(msgs_.texts().size(), 1);
    EXPECT_TRUE(msgs_.texts().front().startsWith("Eingabe-Fehler:\r\n\r\nDas Feld \"Stundensatz\""));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO003").toInt(), 0);
}

// Closing the window from the billing conditions being typed leaves their tab as going to another tab
// does: the conditions are stored, and conditions that cannot be stored keep the window open with them.
TEST_F(KundenReiterFenster, ClosingFromTypedConditionsStoresThemOrKeepsTheWindow) {
    const struct {
        const char* weg;
        const char* getippt;
        bool gespeichert;
    } faelle[]{{"Schließen", "58,5", true}, {"Escape", "58,5", true}, {"Schließen", "58,5x", false}, {"Escape", "58,5x", false}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.weg) + " " + fall.getippt);
        conn().execute("DELETE FROM VAKO003");
        msgs_.clear();
        bool offen = false;
        QString text;
        wennModal("TFrm_Kunden", [&](QWidget& w) {
            reiter(w, "TabRechnung");
            kind<QPushButton>(w, "BtnReNeu")->click();
            tippe(kind<QLineEdit>(w, "StdSatz1"), fall.getippt);
            if (QString(fall.weg) == "Escape") testsupport::taste(kind<QLineEdit>(w, "StdSatz1"), Qt::Key_Escape);
            else kind<QPushButton>(w, "BtnSchliessen")->click();
            offen = w.isVisible();
            text = kind<QLineEdit>(w, "StdSatz1")->text();
            if (w.isVisible()) {
                kind<QPushButton>(w, "BtnReAbbruch")->click();
                kind<QPushButton>(w, "BtnSchliessen")->click();
            }
            if (w.isVisible()) static_cast<QDialog&>(w).done(0);
        });
        oeffne();
        EXPECT_EQ(offen, !fall.gespeichert);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO003").toInt(), fall.gespeichert ? 1 : 0);
        if (fall.gespeichert) {
            EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT StdSatz1 FROM VAKO003"), 2).toString(), QString("58.50"));
            EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
        } else {
            EXPECT_EQ(text, QString(fall.getippt));
            EXPECT_TRUE(msgs_.contains("Das Feld \"Stundensatz\""));
        }
    }
}

// "Suchen" and "Anlegen" pressed on the billing conditions being typed leave them as leaving their tab does:
// the conditions are stored first, and conditions that cannot be stored keep the user on their tab with the
// input and the message; neither the search nor a new contact drops them unseen.
TEST_F(KundenReiterFenster, SearchingOrAddingFromTypedConditionsStoresThemOrKeepsTheUserOnTheirTab) {
    const struct {
        const char* knopf;
        const char* getippt;
        bool gespeichert;
    } faelle[]{{"BtnSuchen", "58,5", true}, {"BtnSuchen", "58,5x", false}, {"BtnAnlegen", "58,5", true}, {"BtnAnlegen", "58,5x", false}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.knopf) + " " + fall.getippt);
        conn().execute("DELETE FROM VAKO003");
        msgs_.clear();
        const bool suche = QString(fall.knopf) == "BtnSuchen";
        int suchen = 0;
        int gespeichertBeiSuche = -1;
        if (suche) {
            // the search opens in every path (here at the latest by the second "Suchen" below), so this
            // handler always runs within the case
            wennModal("TFrm_KundIdent", [&](QWidget& s) {
                ++suchen;
                gespeichertBeiSuche = conn().scalar("SELECT COUNT(*) FROM VAKO003").toInt();
                kind<QPushButton>(s, "BtnAbbrechen")->click();
            });
        }
        bool offen = false, aufRechnung = false;
        QString text;
        contacts::Modus modus = contacts::Modus::Info;
        wennModal("TFrm_Kunden", [&](QWidget& w) {
            auto& form = static_cast<TFrm_Kunden&>(w);
            reiter(w, "TabRechnung");
            kind<QPushButton>(w, "BtnReNeu")->click();
            tippe(kind<QLineEdit>(w, "StdSatz1"), fall.getippt);
            auto* knopf = kind<QPushButton>(w, fall.knopf);
            EXPECT_TRUE(knopf->isEnabled());
            knopf->click();
            offen = w.isVisible();
            aufRechnung = kind<QTabWidget>(w, "PageControl")->currentWidget() == kind<QWidget>(w, "TabRechnung");
            text = kind<QLineEdit>(w, "StdSatz1")->text();
            modus = form.modus();
            if (w.isVisible()) {
                kind<QPushButton>(w, "BtnReAbbruch")->click();
                if (suche && suchen == 0) kind<QPushButton>(w, "BtnSuchen")->click();   // now the search opens
            }
            if (w.isVisible()) kind<QPushButton>(w, "BtnSchliessen")->click();
            if (w.isVisible()) static_cast<QDialog&>(w).done(0);
        });
        oeffne();
        EXPECT_EQ(suchen, suche ? 1 : 0);
        if (fall.gespeichert) {
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO003").toInt(), 1);
            EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT StdSatz1 FROM VAKO003"), 2).toString(), QString("58.50"));
            if (suche) {
                EXPECT_EQ(gespeichertBeiSuche, 1);   // stored before the search came up
            } else {
                EXPECT_EQ(modus, contacts::Modus::Neu);
            }
        } else {
            EXPECT_TRUE(offen);
            EXPECT_TRUE(aufRechnung);
            EXPECT_EQ(text, QString(fall.getippt));
            EXPECT_EQ(modus, contacts::Modus::Info);
            EXPECT_TRUE(msgs_.contains("Das Feld \"Stundensatz\""));
            if (suche) {
                EXPECT_EQ(gespeichertBeiSuche, 0);   // the search came only after "Abbruch" dropped the input
            }
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO003").toInt(), 0);
        }
    }
}

// A double click on a referencing contact shows that contact only once nothing typed would be lost: the
// billing conditions and a contact person being typed are stored first (or keep the user with them), and the
// contact's own edits are never replaced by another contact (the moves and the search wait for them as well).
TEST_F(KundenReiterFenster, FollowingAReferenceKeepsOrStoresWhatWasTyped) {
    dm().DBName = QStringLiteral("VAKO_001");
    dm().GlServiceLogin = true;
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 11}, {"KdNr", "00011"}, {"SuchName", "FILIALE"},
                                                 {"Name1", "Filiale"}, {"Gruppe", 10}, {"AdrArt", "0100000000"}});
    const auto bedingungen = [](const char* satz) {
        return [satz](QWidget& w) {
            reiter(w, "TabRechnung");
            kind<QPushButton>(w, "BtnReNeu")->click();
            tippe(kind<QLineEdit>(w, "StdSatz1"), satz);
        };
    };
    const struct {
        const char* was;
        std::function<void(QWidget&)> tippen;
        int gezeigt;          // the contact shown afterwards
        const char* feld;     // when the shown contact stays: this field keeps what was typed
        const char* text;
        int bedingungen, personen;   // stored for contact 10
    } faelle[]{
        {"Rechnung 58,5", bedingungen("58,5"), 11, nullptr, nullptr, 1, 0},
        {"Rechnung 58,5x", bedingungen("58,5x"), 10, "StdSatz1", "58,5x", 0, 0},
        {"Ansprechpartner",
         [](QWidget& w) {
             reiter(w, "TabAnsprech");
             kind<QPushButton>(w, "BtnAPNeu")->click();
             tippe(kind<QLineEdit>(w, "AP_SuchName"), "SCHULZ");
             tippe(kind<QLineEdit>(w, "AP_Name1"), "Schulz");
         },
         11, nullptr, nullptr, 0, 1},
        {"Kontakt geaendert",
         [](QWidget& w) {
             kind<QPushButton>(w, "BtnAendern")->click();
             tippe(kind<QLineEdit>(w, "Name2"), "Rathaus");
         },
         10, "Name2", "Rathaus", 0, 0},
    };
    // the record card that opens with the contact is no part of this
    core::WindowRegistry::setRecorder([](const core::WindowCall&) { return core::WindowResult{core::WindowResult::Accepted, {}}; });
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        conn().execute("DELETE FROM VAKO003");
        conn().execute("DELETE FROM VAKO002 WHERE SuchName=?", {QStringLiteral("SCHULZ")});
        msgs_.clear();
        int gezeigt = 0;
        QString text;
        wennModal("TFrm_Kunden", [&](QWidget& w) {
            fall.tippen(w);
            auto* referenz = kind<QTableView>(w, "GridReferenz");
            if (referenz && referenz->model()->rowCount() == 1) {
                emit referenz->doubleClicked(referenz->model()->index(0, 0));
                gezeigt = static_cast<TFrm_Kunden&>(w).lfdNr();
                if (fall.feld) text = kind<QLineEdit>(w, fall.feld)->text();
            }
            static_cast<QDialog&>(w).done(0);
        });
        TFrm_Kunden form(dm(), 'I', 'S', 'M', QStringLiteral("10"));
        form.exec();
        EXPECT_EQ(gezeigt, fall.gezeigt);
        if (fall.feld) {
            EXPECT_EQ(text, QString(fall.text));
        }
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO003 WHERE LfdNr_VAKO001=?", {10}).toInt(), fall.bedingungen);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO002 WHERE SuchName=? AND LfdNr_VAKO001=?", {QStringLiteral("SCHULZ"), 10}).toInt(), fall.personen);
        EXPECT_EQ(msgs_.contains("Das Feld \"Stundensatz\""), QString(fall.feld) == "StdSatz1");
    }
    core::WindowRegistry::setRecorder({});
}

// The form's "Speichern" pressed on a page with input (conditions, a contact person) stores that input with
// the contact; input that cannot be stored keeps the user on its page with it and the message, and the
// contact stays in edit state, instead of being read afresh over the input.
TEST_F(KundenReiterFenster, SavingTheContactFromAPageWithInputStoresItOrKeepsTheUserOnIt) {
    const struct {
        const char* seite;
        const char* getippt;   // into StdSatz1 on the conditions, into AP_SuchName on a person
        bool gespeichert;
    } faelle[]{{"TabRechnung", "58,5", true}, {"TabRechnung", "58,5x", false}, {"TabAnsprech", "SCHULZ", false}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.seite) + " " + fall.getippt);
        conn().execute("DELETE FROM VAKO003");
        msgs_.clear();
        const bool rechnung = QString(fall.seite) == "TabRechnung";
        QLineEdit* feld = nullptr;
        QString seite, text;
        contacts::Modus modus = contacts::Modus::Info;
        wennModal("TFrm_Kunden", [&](QWidget& w) {
            kind<QPushButton>(w, "BtnAendern")->click();
            reiter(w, fall.seite);
            if (rechnung) {
                kind<QPushButton>(w, "BtnReNeu")->click();
                feld = kind<QLineEdit>(w, "StdSatz1");
            } else {
                kind<QPushButton>(w, "BtnAPNeu")->click();
                feld = kind<QLineEdit>(w, "AP_SuchName");
                zuLangeBemerkung(kind<QPlainTextEdit>(w, "AP_Bemerkung"));   // refused by the save
            }
            tippe(feld, fall.getippt);
            kind<QPushButton>(w, "BtnSpeichern")->click();
            seite = kind<QTabWidget>(w, "PageControl")->currentWidget()->objectName();
            text = feld->text();
            modus = static_cast<TFrm_Kunden&>(w).modus();
            static_cast<QDialog&>(w).done(0);
        });
        oeffne();
        if (fall.gespeichert) {
            EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO003").toInt(), 1);
            EXPECT_EQ(modus, contacts::Modus::Info);
        } else {
            EXPECT_EQ(msgs_.texts().size(), 1) << msgs_.texts().join("|").toStdString();
            EXPECT_EQ(seite, QString(fall.seite));
            EXPECT_EQ(text, QString(fall.getippt));
            EXPECT_EQ(modus, contacts::Modus::Aendern);
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO003").toInt(), 0);
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO002 WHERE SuchName=?", {QStringLiteral("SCHULZ")}).toInt(), 0);
        }
    }
}

// The contact's remark shows beside every page and can be typed there; leaving a page whose conditions are
// refused then keeps both inputs and the user on that page, with the message once.
TEST_F(KundenReiterFenster, ARemarkTypedBesideRefusedConditionsStaysWithThemOnTheirPage) {
    conn().execute("UPDATE VAKO001 SET Bemerkung='alt' WHERE LfdNr=?", {10});
    QString seite, satz, bemerkung;
    contacts::Modus modus = contacts::Modus::Info;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        kind<QPushButton>(w, "BtnAendern")->click();
        reiter(w, "TabRechnung");
        kind<QPushButton>(w, "BtnReNeu")->click();
        tippe(kind<QLineEdit>(w, "StdSatz1"), "58,5x");
        auto* feld = kind<QPlainTextEdit>(w, "Bemerkung");
        feld->moveCursor(QTextCursor::End);
        tippe(feld, " neu");
        reiter(w, "TabDetail");
        seite = kind<QTabWidget>(w, "PageControl")->currentWidget()->objectName();
        satz = kind<QLineEdit>(w, "StdSatz1")->text();
        bemerkung = feld->toPlainText();
        modus = static_cast<TFrm_Kunden&>(w).modus();
        static_cast<QDialog&>(w).done(0);
    });
    oeffne();
    EXPECT_EQ(seite, "TabRechnung");
    EXPECT_EQ(satz, "58,5x");
    EXPECT_EQ(bemerkung, "alt neu");
    EXPECT_EQ(modus, contacts::Modus::Aendern);
    EXPECT_EQ(msgs_.texts().size(), 1) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(conn().scalar("SELECT Bemerkung FROM VAKO001 WHERE LfdNr=?", {10}).toString(), "alt");
}

TEST_F(KundenReiterFenster, TaskTabListsTheContractorsTasksInTheirColours) {
    const int mandant = dm().GlMandant.toInt();
    testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", mandant}, {"LfdNr", 1}, {"LfdNr_VAKO001_A", 10}, {"Kurztext", "erledigt"},
                                                 {"Termin", QDate(2026, 1, 1)}, {"Erledigt", QDate(2026, 2, 1)}});
    testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", mandant}, {"LfdNr", 2}, {"LfdNr_VAKO001_A", 10}, {"Kurztext", "faellig"},
                                                 {"Termin", QDate(2020, 5, 1)}});
    bool gelaufen = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        reiter(w, "TabAufgaben");
        auto* grid = kind<QTableView>(w, "GridAufgaben");
        ASSERT_EQ(grid->model()->rowCount(), 2);
        const auto zelle = [&](int r, int c, int rolle) { return grid->model()->index(r, c).data(rolle); };
        EXPECT_EQ(zelle(0, 7, Qt::DisplayRole).toString(), "faellig");   // open tasks first
        EXPECT_EQ(zelle(0, 4, Qt::DisplayRole).toString(), "01.05.2020");
        EXPECT_EQ(zelle(0, 7, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_EQ(zelle(1, 7, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
        EXPECT_EQ(grid->currentIndex().row(), 0);
        gelaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    EXPECT_TRUE(gelaufen);
}

// The contact persons and documents are read through their grids: the moves step through the persons,
// documents show their dates as the list always did.
TEST_F(KundenReiterFenster, PersonsAndDocumentsShowOnTheirGrids) {
    testsupport::mitGenannten(conn(), "VAKO002", Record{{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO001", 10}, {"SuchName", "ZANDER"},
                                                 {"Name1", "Zander"}});
    testsupport::mitGenannten(conn(), "VAKO091", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO001", 10}, {"Titel", "Vertrag"},
                                                 {"UebDatum", QDate(2026, 3, 5)}, {"DateiName", "D1.pdf"}});
    bool gelaufen = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        reiter(w, "TabAnsprech");
        auto* personen = kind<QTableView>(w, "GridAnsprech");
        ASSERT_EQ(personen->model()->rowCount(), 2);
        EXPECT_EQ(kind<QLineEdit>(w, "AP_Name1")->text(), "Meier");
        kind<QPushButton>(w, "BtnAPLetzter")->click();
        EXPECT_EQ(kind<QLineEdit>(w, "AP_Name1")->text(), "Zander");
        EXPECT_EQ(personen->currentIndex().row(), 1);
        personen->setCurrentIndex(personen->model()->index(0, 0));   // a click on a row shows that person
        EXPECT_EQ(kind<QLineEdit>(w, "AP_Name1")->text(), "Meier");

        reiter(w, "TabDokumente");
        auto* dokumente = kind<QTableView>(w, "GridDokumente");
        ASSERT_EQ(dokumente->model()->rowCount(), 1);
        EXPECT_EQ(dokumente->model()->index(0, 2).data().toString(), "05.03.2026");
        EXPECT_EQ(dokumente->model()->index(0, 3).data().toString(), "Vertrag");
        gelaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    EXPECT_TRUE(gelaufen);
}

// A contact person typed on its page is not lost when the form is closed while the contact itself is only
// shown: the form asks as for the contact's own input ("Nein" and Enter keep the window open with the
// input, "Ja" drops it). Billing conditions are stored on closing as on leaving their page (see below).
TEST_F(KundenReiterFenster, ClosingWithInputOnAPageAsksFirst) {
    const testsupport::Antwort* ja = &testsupport::kJaNeinEnter[0];
    const testsupport::Antwort* nein = &testsupport::kJaNeinEnter[1];
    const testsupport::Antwort* enter = &testsupport::kJaNeinEnter[2];
    struct Fall {
        const char* wie;
        bool escape;
        const testsupport::Antwort* antwort;
    };
    const Fall faelle[] = {{"Schließen, Nein", false, nein}, {"Escape, Enter", true, enter}, {"Escape, Ja", true, ja}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        bool offenGeblieben = false;
        wennModal("TFrm_Kunden", [&](QWidget& w) {
            reiter(w, "TabAnsprech");
            kind<QPushButton>(w, "BtnAPNeu")->click();
            QLineEdit* feld = kind<QLineEdit>(w, "AP_Name1");
            tippe(kind<QLineEdit>(w, "AP_SuchName"), "SCHULZ");
            tippe(feld, "58");
            msgs_.clear();
            fall.antwort->naechste(msgs_);
            if (fall.escape) testsupport::taste(feld, Qt::Key_Escape);
            else kind<QPushButton>(w, "BtnSchliessen")->click();
            EXPECT_EQ(msgs_.texts().size(), 1);
            EXPECT_TRUE(msgs_.texts().value(0).startsWith("ACHTUNG Verlassen OHNE Speichern?"));
            offenGeblieben = w.isVisible();
            if (offenGeblieben) {
                EXPECT_EQ(feld->text(), "58");
                msgs_.answerNext(platform::MsgAnswer::Yes);
                kind<QPushButton>(w, "BtnSchliessen")->click();
            }
            if (w.isVisible()) static_cast<QDialog&>(w).done(QDialog::Rejected);
        });
        oeffne();
        EXPECT_EQ(offenGeblieben, !fall.antwort->ja());
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO002 WHERE SuchName=?", {QStringLiteral("SCHULZ")}).toInt(), 0);
    }
}

// A contact person whose save on leaving the page is refused keeps the user on the page with the input,
// as the billing conditions do; a later move to another contact would otherwise drop it unseen.
TEST_F(KundenReiterFenster, AContactPersonThatCannotBeStoredKeepsTheUserOnItsPage) {
    bool gelaufen = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        auto* tabs = kind<QTabWidget>(w, "PageControl");
        reiter(w, "TabAnsprech");
        kind<QPushButton>(w, "BtnAPNeu")->click();
        tippe(kind<QLineEdit>(w, "AP_SuchName"), "SCHULZ");
        zuLangeBemerkung(kind<QPlainTextEdit>(w, "AP_Bemerkung"));
        reiter(w, "TabAnschrift");
        EXPECT_EQ(msgs_.texts().size(), 1);
        EXPECT_EQ(tabs->currentWidget(), kind<QWidget>(w, "TabAnsprech"));
        EXPECT_EQ(kind<QLineEdit>(w, "AP_SuchName")->text(), "SCHULZ");
        gelaufen = true;
        msgs_.answerNext(platform::MsgAnswer::Yes);
        kind<QPushButton>(w, "BtnSchliessen")->click();
        if (w.isVisible()) static_cast<QDialog&>(w).done(QDialog::Rejected);
    });
    oeffne();
    EXPECT_TRUE(gelaufen);
}

// The billing page saves what the user typed: the mandate reference in every character, the codes without
// blanks at their ends, and a stored value the user did not touch stays exactly as stored.
TEST_F(KundenReiterFenster, TheBillingPageWritesWhatWasTypedAndLeavesUntouchedValuesAsStored) {
    struct Fall {
        const char* name;
        QList<std::pair<const char*, QString>> gespeichert;   // the conditions before the window opens
        QList<std::pair<const char*, QString>> getippt;       // fields set while changing
        QList<std::pair<const char*, QString>> erwartet;      // columns afterwards
    };
    const QList<Fall> faelle{
        {"a reference with a leading blank and an apostrophe", {}, {{"MandReferenz", " Kinder's Ref"}}, {{"MandReferenz", " Kinder's Ref"}}},
        {"stored values left alone while the rate changes",
         {{"IBAN", " DE02120300000000202051"}, {"BIC", "BYLADEM1 "}, {"MandReferenz", " XYZ'1"}, {"AbrFahrtKosten", "k"}},
         {{"StdSatz1", "60"}},
         {{"IBAN", " DE02120300000000202051"}, {"BIC", "BYLADEM1 "}, {"MandReferenz", " XYZ'1"}, {"AbrFahrtKosten", "k"}, {"StdSatz1", "60.00"}}},
        {"codes typed with blanks", {}, {{"IBAN", " DE44500105175407324931 "}, {"BIC", " INGDDEFF"}},
         {{"IBAN", "DE44500105175407324931"}, {"BIC", "INGDDEFF"}}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        conn().execute("DELETE FROM VAKO003");
        testsupport::mitGenannten(conn(), "VAKO003", Record{{"Mandant", 1}, {"LfdNr", 3}, {"LfdNr_VAKO001", 10}, {"ZKond", 2}, {"StdSatz1", "45.50"}});
        for (const auto& [spalte, wert] : fall.gespeichert)
            conn().execute(QStringLiteral("UPDATE VAKO003 SET %1=? WHERE LfdNr=?").arg(QLatin1String(spalte)), {wert, 3});
        msgs_.clear();
        wennModal("TFrm_Kunden", [&](QWidget& w) {
            reiter(w, "TabRechnung");
            kind<QPushButton>(w, "BtnReAendern")->click();
            for (const auto& [feld, text] : fall.getippt) kind<QLineEdit>(w, feld)->setText(text);
            kind<QPushButton>(w, "BtnReSpeichern")->click();
            static_cast<QDialog&>(w).done(0);
        });
        oeffne();
        EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
        const db::Row r = *conn().first("SELECT * FROM VAKO003 WHERE LfdNr=?", {3});
        for (const auto& [spalte, wert] : fall.erwartet) {
            const QString ist = spalte == QLatin1String("StdSatz1") ? platform::Decimal::fromDb(r.value(spalte), 2).toString() : r.str(spalte);
            EXPECT_EQ(ist.toStdString(), wert.toStdString()) << spalte;
        }
    }
}
