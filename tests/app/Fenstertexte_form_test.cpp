#include "app/Windows.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "platform/MessageService.h"
#include "playgrounds/A_BildAnzeige.h"
#include "support/JedesFenster.h"
#include "support/VakoDb.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Texts the program's own data never puts in front of a user: a table name, a Windows path from the
// configuration, brackets around nothing, "vom , Art: ," with nothing after the words, a form's inner
// name, a "Mandant: " with no customer after it (a field's caption "Mandant:" stands before its field and
// ends at the colon).
struct Leftover {
    const char* was;
    QRegularExpression muster;
};
const QList<Leftover>& leftovers() {
    static const QList<Leftover> l{{"table name", QRegularExpression(QStringLiteral("\\bVAKO\\d{3}\\b"))},
                                   {"Windows path", QRegularExpression(QStringLiteral("\\b[A-Za-z]:\\\\"))},
                                   {"empty brackets", QRegularExpression(QStringLiteral("\\(\\s*(vom:\\s*)?\\)"))},
                                   {"a part with nothing after it", QRegularExpression(QStringLiteral("(\\bvom|:) +,"))},
                                   {"a form's inner name", QRegularExpression(QStringLiteral("\\bT?Frm[A-Z_]"))},
                                   {"empty \"Mandant: \"", QRegularExpression(QStringLiteral("Mandant: +(\\(|$)"))}};
    return l;
}

// The leftovers in one text, each as "where: what in "text"".
QStringList reste(const QString& stelle, const QString& text) {
    QStringList out;
    for (const Leftover& l : leftovers())
        if (l.muster.match(text).hasMatch()) out << QStringLiteral("%1: %2 in \"%3\"").arg(stelle, QString::fromLatin1(l.was), text);
    return out;
}

QString wo(const QWidget* fenster, const QWidget* w) {
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return fenster->objectName() + QLatin1Char('/') + name;
}

// What the user reads in `fenster`: its title, every visible label, button, group box, tab caption and
// tree node.
// A radio button shows what it chooses: one without a text is noted, shown now or not.
QStringList funde(QWidget* fenster) {
    QList<std::pair<QString, QString>> texte{{fenster->objectName() + QStringLiteral(" title"), fenster->windowTitle()}};
    QStringList gefunden;
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        if (w->window() != fenster) continue;
        // a panel shown later (a task's completion) is read too
        auto* rb = qobject_cast<QRadioButton*>(w);
        if (rb && rb->text().trimmed().isEmpty()) gefunden << wo(fenster, w) + QStringLiteral(": radio button without a label");
        if (!w->isVisibleTo(fenster)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) texte.append({wo(fenster, w), l->text()});
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) texte.append({wo(fenster, w), b->text()});
        else if (auto* g = qobject_cast<QGroupBox*>(w)) texte.append({wo(fenster, w), g->title()});
        else if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) texte.append({wo(fenster, w), t->tabText(i)});
        else if (auto* b = qobject_cast<QTreeWidget*>(w))
            for (QTreeWidgetItemIterator it(b); *it; ++it) {
                texte.append({wo(fenster, w), (*it)->text(0)});
                // a node whose first part is missing: " -  Titel"
                if ((*it)->text(0).startsWith(QLatin1String(" -"))) gefunden << wo(fenster, w) + QStringLiteral(": \"%1\"").arg((*it)->text(0));
            }
    }
    for (const auto& [stelle, text] : texte) gefunden << reste(stelle, text);
    return gefunden;
}

class Fenstertexte : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        dm().GlZugriff = 99;
        dm().GlBenutzer = QStringLiteral("admin");
        // the first day: no customer chosen, the folders as the configuration writes them
        dm().GlLfdNr001 = 0;
        dm().GlSuchName.clear();
        dm().paths.sTableDir = QStringLiteral("C:\\jymgmbh\\Daten");
        dm().paths.sTableDirPic = QStringLiteral("C:\\jymgmbh\\Daten\\Pict_DB");
        dm().paths.sTableDirPicImp = QStringLiteral("C:\\jymgmbh\\Import");
        // a playground without category or ident, an object on it
        for (const auto& [nr, art, name] : {std::tuple{1, 1, "Spielplatz Nord"}, std::tuple{2, 2, "Nestschaukel"}}) {
            core::Record r;
            r.set("Mandant", 1);
            r.set("LfdNr", nr);
            r.set("Gruppe", 1);
            r.set("ObjektArt", art);
            r.set("ObjektBezeichnung", QString::fromUtf8(name));
            core::insertRecord(conn(), "VAKO010", r);
        }
        // and an order of this year without customer, so that the order windows show a row
        core::insertRecord(conn(), "VAKO061", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", "2026-1"}, {"TreeTitle", "2026-1"},
                                                           {"Status", "1 aktiv"}, {"StartDatum", QDate::currentDate()}, {"AtrArt", "Hauptuntersuchung"}});
        registerAllWindows();
    }
    platform::ScriptedMessages msgs_;
};

// Every registered window as it opens without arguments, on each of its tab pages.
TEST_F(Fenstertexte, NoWindowShowsTableNamesWindowsPathsOrEmptyLeftovers) {
    QStringList gefunden;
    testsupport::jedesFenster(dm(), [&](QWidget& m, const QString&) {
        gefunden << funde(&m);
        // each page of each tab widget shows its own labels
        for (QTabWidget* t : m.findChildren<QTabWidget*>()) {
            if (!t->isVisibleTo(&m)) continue;
            for (int i = 0; i < t->count() && m.isVisible(); ++i) {
                if (!t->isTabEnabled(i)) continue;
                t->setCurrentIndex(i);
                testsupport::lassLaufen();
                gefunden << funde(&m);
            }
        }
    });
    gefunden.removeDuplicates();
    EXPECT_TRUE(gefunden.isEmpty()) << gefunden.join("\n").toStdString();
}

// Windows that need their caller's context, opened with it: the object form on an object, the completion
// of a finding without inspection date, a task, the site map, the finding editor and the citizen report
// on an object without ident, and a picture the configuration names by a Windows path that is not there
// (its message is read too).
TEST_F(Fenstertexte, WindowsOpenedWithTheirContextShowNoLeftoversEither) {
    core::insertRecord(conn(), "VAKO020", core::Record{{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 2}, {"Kurztext", "Kette verschlissen"},
                                                       {"Fehlerklasse", 3}, {"Letzt_FK", 3}});
    core::insertRecord(conn(), "VAKO040", core::Record{{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO020", 5},
                                                       {"Kurztext", "Kette tauschen"}});
    // red, so that the site map (which opens on the red ones) shows them
    conn().execute("UPDATE VAKO010 SET Fehlerklasse=?, TreeTitle=ObjektBezeichnung", {5});
    const QList<core::WindowCall> aufrufe{
        {"TFrm_SPP_Objekte_2", {}, {}, {1, 2, "S", "M", "V", false, false}},
        {"TFrm_SPP_Befund_Erl", {}, {}, {2, 3, 2, 1, 5, 0, "Spielplatz Nord", "Nestschaukel", "Kette verschlissen", "", "", "", "", "", false}},
        {"TFrm_Aufgaben", {}, {}, {"B", "", 1, 3, 2, 5, 7}},
        {"TFrm_Objekt_Sitemap", {}, {}, {0, 9, 0, ""}},
        {"TFrm_SPP_Befunde", {}, {}, {"B", "I", "1", "2", "5", "Spielplatz Nord", "Nestschaukel", "", QString(), 2, false}},
        {"TFrm_SPP_FehlerMeldung", {}, {}, {"B", "", "2", "1", "0", "Spielplatz Nord", "Nestschaukel", "", 2, false}},
        playgrounds::bildAnzeigeCall("C:\\jymgmbh\\Daten\\Pict_DB\\S010_2.jpg", "", "Spielplatz Nord", "Nestschaukel")};
    QStringList gefunden, gezeigt;
    for (const core::WindowCall& a : aufrufe)
        if (testsupport::siehFenster(dm(), a, [&](QWidget& m, const QString&) { gefunden << funde(&m); })) gezeigt << a.className;
    for (const QString& text : msgs_.texts()) gefunden << reste(QStringLiteral("message"), text);
    EXPECT_EQ(gezeigt.size(), 6) << gezeigt.join(", ").toStdString() << " (the missing picture opens no window)";
    EXPECT_FALSE(msgs_.texts().isEmpty()) << "the missing picture is reported";
    gefunden.removeDuplicates();
    EXPECT_TRUE(gefunden.isEmpty()) << gefunden.join("\n").toStdString();
}

} // namespace
