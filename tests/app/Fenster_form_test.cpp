#include "app/Windows.h"
#include "accounting/BuchPar.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "findings/SPP_Befunde.h"
#include "platform/MessageService.h"
#include "playgrounds/A_BildAnzeige.h"
#include "support/Kunde.h"
#include "support/JedesFenster.h"
#include "support/VakoDb.h"
#include "tasks/Aufgaben_Editor.h"
#include "tasks/SPP_AufgabenVw.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <iostream>
#include <gtest/gtest.h>

namespace {

// Controls a user types into or clicks.
bool nimmtEingabe(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QTabBar*>(w)) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QCalendarWidget*>(w);
}

// The part of `w` the window shows, in the window's coordinates: clipped by every parent.
QRect sichtbar(const QWidget* w, const QWidget* fenster) {
    QRect r(w->mapTo(fenster, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != fenster; p = p->parentWidget())
        r &= QRect(p->mapTo(fenster, QPoint(0, 0)), p->size());
    return r & fenster->rect();
}

QString name(const QWidget* w) {
    QString n = w->objectName();
    if (n.isEmpty()) {
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) n = QStringLiteral("\"%1\"").arg(b->text());
        if (n.isEmpty() || n == QLatin1String("\"\"")) n = QString::fromLatin1(w->metaObject()->className());
    }
    return n;
}

// Pairs of visible input controls of `fenster` that cover each other (more than 2 pixels each way).
// A control inside another (a combo box's edit, a spin box's buttons) belongs to that one.
QStringList ueberdeckungen(QWidget* fenster, const QString& wann) {
    QList<std::pair<const QWidget*, QRect>> felder;
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        if (!nimmtEingabe(w) || !w->isVisibleTo(fenster) || w->window() != fenster) continue;
        bool teil = false;
        for (const QWidget* p = w->parentWidget(); p && p != fenster; p = p->parentWidget())
            teil = teil || nimmtEingabe(p);
        if (teil) continue;
        const QRect r = sichtbar(w, fenster);
        if (r.width() > 2 && r.height() > 2) felder.append({w, r});
    }
    QStringList gefunden;
    for (int i = 0; i < felder.size(); ++i)
        for (int j = i + 1; j < felder.size(); ++j) {
            const QRect x = felder[i].second & felder[j].second;
            if (x.width() > 2 && x.height() > 2)
                gefunden << QStringLiteral("%1 %2: %3 / %4").arg(fenster->objectName(), wann, name(felder[i].first), name(felder[j].first));
        }
    return gefunden;
}

using testsupport::lassLaufen;

// Every page of every tab widget, then every choice of every enabled combo box (a kind chosen shows
// its panel), at the window's current size.
QStringList pruefeZustaende(QWidget* fenster, const QString& groesse) {
    QStringList gefunden = ueberdeckungen(fenster, groesse);
    for (QTabWidget* t : fenster->findChildren<QTabWidget*>()) {
        if (!t->isVisibleTo(fenster)) continue;
        const int vorher = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabEnabled(i)) continue;
            t->setCurrentIndex(i);
            lassLaufen();
            gefunden << ueberdeckungen(fenster, QStringLiteral("%1, Seite \"%2\"").arg(groesse, t->tabText(i)));
        }
        t->setCurrentIndex(vorher);
        lassLaufen();
    }
    for (QComboBox* c : fenster->findChildren<QComboBox*>()) {
        if (!c->isVisibleTo(fenster) || !c->isEnabled() || c->count() > 30) continue;
        const int vorher = c->currentIndex();
        for (int i = 0; i < c->count(); ++i) {
            c->setCurrentIndex(i);
            emit c->activated(i);
            lassLaufen();
            if (!fenster->isVisible()) return gefunden;
            gefunden << ueberdeckungen(fenster, QStringLiteral("%1, %2 = \"%3\"").arg(groesse, name(c), c->itemText(i)));
        }
        c->setCurrentIndex(vorher);
    }
    return gefunden;
}

// Clicks the window's "Neu" or "Anlegen" (a new record shows the fields and panels of input); false
// when it has none.
bool neuerSatz(QWidget* fenster) {
    for (QAbstractButton* b : fenster->findChildren<QAbstractButton*>()) {
        const QString t = b->text().remove(QLatin1Char('&')).trimmed().toLower();
        if ((t == QLatin1String("neu") || t == QLatin1String("anlegen")) && b->isVisibleTo(fenster) && b->isEnabled()) {
            b->click();
            lassLaufen();
            return fenster->isVisible();
        }
    }
    return false;
}

class Fenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        dm().GlZugriff = 99;
        dm().GlBenutzer = QStringLiteral("admin");
        core::Record kunde;
        for (const auto& [k, v] : std::initializer_list<std::pair<const char*, QVariant>>{
                 {"Mandant", 1}, {"LfdNr", 1}, {"KdNr", 1}, {"Name1", "Stadt Musterstadt"}, {"AdrArt", "1000000000"}})
            kunde.set(k, v);
        core::insertRecord(conn(), "VAKO001", kunde);
        testsupport::kundeWaehlen(dm(), 1);
        // playground 1 with object 2, whose class 5 puts it on the site map of red objects
        for (const auto& [nr, gruppe, art, klasse] : {std::tuple{1, 1, 1, 5}, std::tuple{2, 1, 2, 5}}) {
            core::Record r;
            r.set("Mandant", 1);
            r.set("LfdNr", nr);
            r.set("Gruppe", gruppe);
            r.set("ObjektArt", art);
            r.set("LfdNr_VAKO001", 1);
            r.set("Fehlerklasse", klasse);
            r.set("ObjektBezeichnung", QStringLiteral("Objekt %1").arg(nr));
            core::insertRecord(conn(), "VAKO010", r);
        }
        registerAllWindows();
        mitArgumenten();
    }

    // The windows that show nothing without their callers' arguments, with a row of each they need:
    // finding 1 of object 2 with its open task 1, order 2026-00001 and a picture file.
    void mitArgumenten() {
        dm().paths.sReportDir = ordner_.path();
        core::insertRecord(conn(), "VAKO013", core::Record{{"Mandant", 1}, {"LfdNr", dm().GlFirmenNr}, {"Name1", "Prüfdienst"}});
        // the invoice run opens only with the standard accounts it books on
        QList<std::pair<QString, QString>> konten;
        for (const char* k : {"KontoFord", "KontoErloes", "KontoVorg0", "KontoVorg19", "KontoVorg7", "KontoUSt19", "KontoUSt7",
                              "KontoVorg16", "KontoVorg5", "KontoUSt16", "KontoUSt5"})
            konten.append({QString::fromLatin1(k), QStringLiteral("8400")});
        accounting::BuchParameter(dm()).speichern(accounting::par::KtoPar, konten);
        core::insertRecord(conn(), "VAKO020", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 2}, {"Gruppe", 1},
                                                           {"ObjektArt", 2}, {"Fehlerklasse", 5}, {"Letzt_FK", 5},
                                                           {"Kurztext", "Kette gerissen"}, {"Prf_Datum", QDateTime::currentDateTime()}});
        core::insertRecord(conn(), "VAKO040", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1},
                                                           {"LfdNr_VAKO020", 1}, {"Kurztext", "Kette tauschen"}, {"Name", "Meier"},
                                                           {"Gewerk", "Schlosser"}, {"Datum", QDate::currentDate()}});
        core::insertRecord(conn(), "VAKO042", core::Record{{"Mandant", 1}, {"Gruppe", 2}, {"LfdNr_VAKO020", 1}, {"LfdNr_VAKO040", 1},
                                                           {"LfdNr_VAKO010", 2}});
        core::insertRecord(conn(), "VAKO061", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", "2026-00001"}, {"LfdNr_VAKO001", 1},
                                                           {"AtrArtKz", 1}, {"Status", "1 Aktiv"}});
        core::insertRecord(conn(), "VAKO051", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", "2026-00001"}, {"LfdNr_VAKO061", 1},
                                                           {"LfdNr_VAKO010", 1}, {"ObjektArt", 1}});
        const QString bild = ordner_.filePath("S010_2.jpg");
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::gray);
        ASSERT_TRUE(img.save(bild, "JPG"));

        const std::optional<db::Row> aufgabe = tasks::Lies_Aufgabe(dm(), 1);
        ASSERT_TRUE(aufgabe.has_value());
        for (const core::WindowCall& c :
             {tasks::erledigungAufruf(dm(), *aufgabe, tasks::Lies_Befund(dm(), 1)), tasks::aufgabenListeVwCall(1, {1}),
              core::WindowCall{QStringLiteral("TFrmVAKO_AtrInhaltListe"), QStringLiteral("Auftrags-Inhalts-Liste"), {"u_atrnrs"},
                               {QStringLiteral("2026-00001")}},
              core::WindowCall{QStringLiteral("TFrm_Objekt_Sitemap"), QStringLiteral("Monitoring"), {"u_parent", "u_fk", "u_lfdnr001", "u_OTeil"},
                               {0, 9, 0, QString()}},
              findings::druckCall(dm(), 1),   // the report goes to its screen preview
              playgrounds::bildAnzeigeCall(bild, QStringLiteral("01.06.2025"), QStringLiteral("Objekt 1"), QStringLiteral("Objekt 2"))})
            aufrufe_.insert(c.className, c);
    }
    QTemporaryDir ordner_;
    QHash<QString, core::WindowCall> aufrufe_;
    platform::ScriptedMessages msgs_;
};

// Every registered window, opened with what its callers pass, at the size it opens with and at 1280 x 800,
// on each of its tab pages and after each choice of its combo boxes: no visible input control lies over
// another.
TEST_F(Fenster, NoInputControlCoversAnother) {
    QStringList gefunden, nichtGezeigt, zuKlein;
    for (const QString& klasse : core::WindowRegistry::names()) {
        if (klasse.startsWith(QLatin1String("TFrmOSM")) || klasse.startsWith(QLatin1String("TFrmGoogle"))) continue;
        const auto ansehen = [&](QWidget& fenster, const QString&) {
            QWidget* m = &fenster;
            // A screen smaller than the window's layout needs (the test screen is 800 x 800) squeezes it
            // below its minimum: that is noted, not counted.
            const QSize mindest = m->minimumSizeHint();
            if (m->width() >= mindest.width() && m->height() >= mindest.height())
                gefunden << pruefeZustaende(m, QStringLiteral("%1x%2").arg(m->width()).arg(m->height()));
            else
                zuKlein << QStringLiteral("%1 (%2x%3)").arg(klasse).arg(mindest.width()).arg(mindest.height());
            const QSize eigen = m->size();
            if (m->isVisible()) {
                m->resize(1280, 800);
                lassLaufen();
                gefunden << pruefeZustaende(m, QStringLiteral("1280x800"));
            }
            if (m->isVisible() && neuerSatz(m)) {
                gefunden << pruefeZustaende(m, QStringLiteral("1280x800, neu"));
                m->resize(eigen);
                lassLaufen();
                gefunden << pruefeZustaende(m, QStringLiteral("%1x%2, neu").arg(eigen.width()).arg(eigen.height()));
            }
        };
        const bool gezeigt = testsupport::siehFenster(dm(), aufrufe_.value(klasse, core::WindowCall{klasse, {}, {}, {}}), ansehen);
        if (!gezeigt) nichtGezeigt << klasse;
    }
    gefunden.removeDuplicates();
    EXPECT_TRUE(gefunden.isEmpty()) << gefunden.join("\n").toStdString();
    EXPECT_TRUE(nichtGezeigt.isEmpty()) << "not shown: " << nichtGezeigt.join(", ").toStdString();
    std::cout << "larger than the test screen: " << zuKlein.join(", ").toStdString() << "\n";
}

} // namespace
