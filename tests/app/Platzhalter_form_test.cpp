/*
 * Gathers the window class names that the sources and the menus ask for into one set and checks
 * each against the window registry. The names come from a text scan of the .cpp files under src
 * and from the command lists built on a data module. An unregistered name fails the test unless it
 * is on the list of windows still to come.
 */
#include "app/Windows.h"

#include "core/DataModule.h"
#include "core/LQ_Men.h"
#include "core/SPP_Men.h"
#include "core/WindowRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The windows a button of some window opens by a name written in its source.
QSet<QString> knopfFenster() {
    // Captures the first string of an opening call, bare or in QStringLiteral:
    // WindowCall{"TFrm_Aufgaben" yields TFrm_Aufgaben. A name passed in a variable is not found.
    static const QRegularExpression aufruf(
        QStringLiteral("(?:WindowCall\\s*\\{\\s*|windowCall\\(\\s*|WindowRegistry::open\\([^;{]*\\{\\s*)(?:QStringLiteral\\()?\"(T[A-Za-z0-9_]+)\""));
    QSet<QString> namen;
    QDirIterator it(QStringLiteral(QUORVIK_FIXTURES "/../../src"), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = aufruf.globalMatch(text); m.hasNext();) namen << m.next().captured(1);
    }
    return namen;
}

} // namespace

TEST(Platzhalter, NoMenuEntryOrButtonFallsBackToThePlaceholder) {
    registerAllWindows();
    core::TDataModule01 dm;
    QSet<QString> namen = knopfFenster();
    for (const auto& cmds : {core::sppCommands(dm), core::lqCommands(dm)})
        for (const core::MenuCommand& c : cmds)
            if (!c.call.className.isEmpty()) namen << c.call.className;
    // With nothing collected the check below would pass emptily, so two expected names must be
    // there first.
    ASSERT_TRUE(namen.contains(QStringLiteral("TFrm_aMailClient")));
    ASSERT_TRUE(namen.contains(QStringLiteral("TFrm_SPP_XMLOut")));

    // Built by other work still under way; remove a name here once its window is registered.
    const QSet<QString> nochOffen{
        QStringLiteral("TFrmVAKO_Mahn"), QStringLiteral("TFrmVAKO_ZahEinVw"),   // issue 47
        QStringLiteral("TFrmVAKO_BuchLi_Anf"),                                  // issue 48
    };
    QStringList platzhalter, unerwartet;
    // Names in nochOffen are only printed; others without a registration fail the test.
    for (const QString& n : namen)
        if (!core::WindowRegistry::has(n)) (nochOffen.contains(n) ? platzhalter : unerwartet) << n;
    platzhalter.sort();
    unerwartet.sort();
    if (!platzhalter.isEmpty()) std::cout << "noch Platzhalter: " << platzhalter.join(QStringLiteral(", ")).toStdString() << "\n";
    EXPECT_TRUE(unerwartet.isEmpty()) << "öffnen den Platzhalter: " << unerwartet.join(QStringLiteral(", ")).toStdString();
}
