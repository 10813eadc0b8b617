#include "app/Windows.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "support/VakoDb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Texts the program's own data never puts in front of a user: a table name, a Windows path from the
// configuration, brackets around nothing, a form's inner name, a "Mandant: " with no customer after it (a field's caption
// "Mandant:" stands before its field and ends at the colon).
struct Leftover {
    const char* was;
    QRegularExpression muster;
};
const QList<Leftover>& leftovers() {
    static const QList<Leftover> l{{"table name", QRegularExpression(QStringLiteral("\\bVAKO\\d{3}\\b"))},
                                   {"Windows path", QRegularExpression(QStringLiteral("\\b[A-Za-z]:\\\\"))},
                                   {"empty brackets", QRegularExpression(QStringLiteral("\\(\\s*(vom:\\s*)?\\)"))},
                                   {"a form's inner name", QRegularExpression(QStringLiteral("\\bT?Frm[A-Z_]"))},
                                   {"empty \"Mandant: \"", QRegularExpression(QStringLiteral("Mandant: +(\\(|$)"))}};
    return l;
}

void lassLaufen() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

QString wo(const QWidget* fenster, const QWidget* w) {
    return fenster->objectName() + QLatin1Char('/') + (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
}

// What the user reads in `fenster`: its title, every visible label, button, group box and tab caption.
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
    }
    for (const auto& [stelle, text] : texte)
        for (const Leftover& l : leftovers())
            if (l.muster.match(text).hasMatch())
                gefunden << QStringLiteral("%1: %2 in \"%3\"").arg(stelle, QString::fromLatin1(l.was), text);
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
        registerAllWindows();
    }
    platform::ScriptedMessages msgs_;
};

// Every registered window as it opens without arguments, on each of its tab pages.
TEST_F(Fenstertexte, NoWindowShowsTableNamesWindowsPathsOrEmptyLeftovers) {
    QStringList gefunden;
    for (const QString& klasse : core::WindowRegistry::names()) {
        if (klasse.startsWith(QLatin1String("TFrmOSM")) || klasse.startsWith(QLatin1String("TFrmGoogle"))) continue;
        QSet<QWidget*> gesehen;
        QWidget* jetzt = nullptr;
        QTimer wache, raeumer;
        // what the window opens first (a picker, a question) is closed unseen
        QObject::connect(&raeumer, &QTimer::timeout, [&] {
            if (QWidget* p = QApplication::activePopupWidget()) p->close();
            QWidget* m = QApplication::activeModalWidget();
            if (!jetzt || !m || m == jetzt) return;
            if (auto* d = qobject_cast<QDialog*>(m)) d->QDialog::done(QDialog::Rejected);
            else m->close();
        });
        raeumer.start(20);
        QObject::connect(&wache, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || gesehen.contains(m)) return;
            gesehen.insert(m);
            jetzt = m;
            lassLaufen();
            if (m->objectName().isEmpty()) m->setObjectName(klasse);
            gefunden << funde(m);
            // each page of each tab widget shows its own labels
            for (QTabWidget* t : m->findChildren<QTabWidget*>()) {
                if (!t->isVisibleTo(m)) continue;
                for (int i = 0; i < t->count() && m->isVisible(); ++i) {
                    if (!t->isTabEnabled(i)) continue;
                    t->setCurrentIndex(i);
                    lassLaufen();
                    gefunden << funde(m);
                }
            }
            if (auto* d = qobject_cast<QDialog*>(m)) d->QDialog::done(QDialog::Rejected);
            else m->close();
            jetzt = nullptr;
        });
        wache.start(20);
        core::WindowRegistry::open(nullptr, dm(), core::WindowCall{klasse, {}, {}, {}});
        wache.stop();
        raeumer.stop();
    }
    gefunden.removeDuplicates();
    EXPECT_TRUE(gefunden.isEmpty()) << gefunden.join("\n").toStdString();
}

} // namespace
