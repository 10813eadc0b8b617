#include "contacts/Vako_Kunden_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using contacts::Modus;
using contacts::TFrm_Kunden;

namespace {

class KundenFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().DBName = QStringLiteral("VAKO_7");
        dm().GlServiceLogin = true;   // every right, so the search offers "Neu"
        dm().GlZ1 = 1;
        TFrm_Kunden::registerWindow();
    }

    // Runs `step` once the modal window of that name is up (inside its exec()).
    static void wennModal(const char* name, std::function<void(QWidget&)> step) {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, n = QString::fromLatin1(name), step] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->objectName() != n) return;
            timer->stop();
            timer->deleteLater();
            step(*w);
        });
        timer->start();
    }
    template <class T>
    static T* kind(const QWidget& w, const char* name) {
        T* c = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void tippe(QWidget* w, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
    static void leere(QLineEdit* e) {
        e->selectAll();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(e, &press);
    }
    int oeffne(const QString& kunde) {
        return core::WindowRegistry::open(nullptr, dm(),
                                          core::WindowCall{QStringLiteral("TFrm_Kunden"), QStringLiteral("Adress-Verwaltung"),
                                                           {"OArt", "VArt", "Aufruf", "Kunde"}, {"I", "A", "M", kunde}});
    }
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(KundenFenster, MainMenuOpensTheSearchAndANewContactIsTypedAndSaved) {
    core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 41}, {"KdNr", "00041"}, {"SuchName", "ALT"}});
    wennModal("TFrm_KundIdent", [](QWidget& suche) {
        tippe(kind<QLineEdit>(suche, "s_suchname"), "SANDKASTEN");
        tippe(kind<QLineEdit>(suche, "s_ort"), "Bonn");
        kind<QPushButton>(suche, "BtnNeu")->click();
    });
    bool gespeichert = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Kunden&>(w);
        EXPECT_EQ(form.modus(), Modus::Neu);
        EXPECT_EQ(kind<QLineEdit>(w, "EdSuchName")->text(), "SANDKASTEN");   // the search's typed texts
        EXPECT_EQ(kind<QLineEdit>(w, "Ort")->text(), "Bonn");
        EXPECT_EQ(kind<QLineEdit>(w, "KdNr")->text(), "00042");             // generated
        EXPECT_TRUE(kind<QCheckBox>(w, "CBAllgAdr")->isChecked());
        tippe(kind<QLineEdit>(w, "Name1"), "Sandkasten GmbH");
        tippe(kind<QLineEdit>(w, "Name4"), "Spielplatzbau");
        kind<QCheckBox>(w, "CBKunde")->click();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        EXPECT_EQ(form.modus(), Modus::Info);
        EXPECT_EQ(form.lfdNr(), 42);
        EXPECT_EQ(form.windowTitle(), "Kontakt: SANDKASTEN   [42/00042]");
        EXPECT_EQ(kind<QLabel>(w, "lblName")->text(), "Sandkasten GmbH  in Bonn");
        gespeichert = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne(QStringLiteral("0"));
    EXPECT_TRUE(gespeichert);
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
    const auto row = conn().first("SELECT * FROM VAKO001 WHERE LfdNr=42");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->str("KdNr"), "00042");
    EXPECT_EQ(row->str("SuchName"), "SANDKASTEN");
    EXPECT_EQ(row->str("TreeTitle"), "SANDKASTEN");
    EXPECT_EQ(row->str("Name1"), "Sandkasten GmbH");
    EXPECT_EQ(row->str("Name4"), "Spielplatzbau");
    EXPECT_EQ(row->str("Ort"), "Bonn");
    EXPECT_EQ(row->str("AdrArt"), "1100000000");
    EXPECT_EQ(dm().GlLfdNr001, 42);
    EXPECT_TRUE(dm().GlModify);
}

TEST_F(KundenFenster, FailedCheckKeepsWhatWasTyped) {
    core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "00005"}, {"SuchName", "FUENF"},
                                                       {"Name1", "Fünf GmbH"}, {"Name4", "Bau"}, {"AdrArt", "0100000000"}});
    bool geprueft = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Kunden&>(w);
        EXPECT_EQ(form.modus(), Modus::Info);
        EXPECT_EQ(kind<QLineEdit>(w, "Name1")->text(), QString::fromUtf8("Fünf GmbH"));
        kind<QPushButton>(w, "BtnAendern")->click();
        EXPECT_EQ(form.modus(), Modus::Aendern);
        leere(kind<QLineEdit>(w, "Name1"));
        tippe(kind<QLineEdit>(w, "Name2"), "Zweigstelle");
        kind<QPushButton>(w, "BtnSpeichern")->click();
        EXPECT_EQ(msgs_.texts(), QStringList{"Eingabe-Fehler:\r\n\r\nDas Pflichteingabefeld \"Name 1\" ist leer.\r\n"});
        EXPECT_EQ(msgs_.shown().front().kind, platform::MsgKind::Error);
        EXPECT_EQ(form.modus(), Modus::Aendern);
        EXPECT_EQ(kind<QLineEdit>(w, "Name1")->text(), "");
        EXPECT_EQ(kind<QLineEdit>(w, "Name2")->text(), "Zweigstelle");
        geprueft = true;
        msgs_.answerNext(platform::MsgAnswer::No);   // "Verlassen OHNE Speichern?" - no: the window stays
        kind<QPushButton>(w, "BtnSchliessen")->click();
        EXPECT_TRUE(w.isVisible());
        kind<QPushButton>(w, "BtnAbbruch")->click();
        EXPECT_EQ(kind<QLineEdit>(w, "Name1")->text(), QString::fromUtf8("Fünf GmbH"));
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne(QStringLiteral("5"));
    EXPECT_TRUE(geprueft);
    EXPECT_EQ(conn().first("SELECT Name1 FROM VAKO001 WHERE LfdNr=5")->str("Name1"), QString::fromUtf8("Fünf GmbH"));
}

TEST_F(KundenFenster, NothingChosenAtOpeningIsNotShown) {
    wennModal("TFrm_KundIdent", [](QWidget& suche) { kind<QPushButton>(suche, "BtnAbbrechen")->click(); });
    EXPECT_EQ(oeffne(QStringLiteral("0")), 2);
    EXPECT_EQ(msgs_.texts(), QStringList{"Hinweis:\r\n\r\nSie haben keinen Kontakt identifiziert."});
}

TEST_F(KundenFenster, LeavingATakenCustomerNumberWarnsAndMarksTheField) {
    for (int n : {5, 6})
        core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", n}, {"KdNr", QString("0000%1").arg(n)},
                                                           {"SuchName", "S"}, {"Name1", "N"}, {"AdrArt", "0100000000"}});
    auto verlassen = [](QWidget* w) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    };
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        auto* kdNr = kind<QLineEdit>(w, "KdNr");
        verlassen(kdNr);   // its own number while browsing: nothing
        EXPECT_TRUE(msgs_.texts().isEmpty());
        EXPECT_EQ(kdNr->styleSheet(), "");
        kind<QPushButton>(w, "BtnAendern")->click();
        leere(kdNr);
        tippe(kdNr, "00006");
        verlassen(kdNr);
        EXPECT_EQ(msgs_.texts(), QStringList{contacts::kKdNrVergeben});
        EXPECT_TRUE(kdNr->styleSheet().contains("yellow"));
        msgs_.clear();
        kind<QPushButton>(w, "BtnSpeichern")->click();   // the warning does not block the save
        EXPECT_EQ(static_cast<TFrm_Kunden&>(w).modus(), Modus::Info);
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne(QStringLiteral("5"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001 WHERE KdNr='00006'").toInt(), 2);
}
