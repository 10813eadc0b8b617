#pragma once
// File dialogs on the folder of an open SQLite database: one that reads the files it lists drops the locks.
#include "support/DatenbankLinks.h"
#include "support/FormDriver.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QTreeView>
#include <functional>

namespace testsupport {

// Inside a file dialog's exec(): goes to `ordner` as a user does, shows the details (type column) and lets
// the dialog list and draw every entry; then closes it. The folder holds at least one file that is shown.
inline void zeigeOrdnerUndSchliesse(QFileDialog& d, const QString& ordner) {
    d.setViewMode(QFileDialog::Detail);
    d.setDirectory(ordner);
    auto* liste = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    warteBis([&] { return liste && liste->model() && liste->model()->rowCount(liste->rootIndex()) > 0; }, 5000);
    // every row drawn, with its icon and type
    for (int i = 0; i < 3; ++i) {
        d.grab();
        warteBis([] { return false; }, 100);
    }
    d.reject();
}

// Opens a file dialog through `oeffne` (a click that shows one), goes to `ordner`, the folder of the open
// database `db`, and closes it again: the database keeps its locks, and a reader from outside leaves the
// write-ahead file where it is.
inline void dialogLaesstDatenbankInRuhe(const QString& db, const QString& ordner, const std::function<void()>& oeffne) {
    QFile notiz(QDir(ordner).filePath(QStringLiteral("Notiz.qv1")));   // a file whose type no name tells
    ASSERT_TRUE(notiz.open(QIODevice::WriteOnly));
    notiz.write("Text");
    notiz.close();
    ASSERT_TRUE(haeltSperre(db + QStringLiteral("-shm")));
    bool gezeigt = false;
    wennModal<QFileDialog>([&](QFileDialog& d) {
        gezeigt = true;
        zeigeOrdnerUndSchliesse(d, ordner);
    });
    oeffne();
    ASSERT_TRUE(gezeigt);
    EXPECT_TRUE(haeltSperre(db + QStringLiteral("-shm")));
    ASSERT_TRUE(fremderLeser(db));
    EXPECT_TRUE(QFileInfo::exists(db + QStringLiteral("-wal")));
}

} // namespace testsupport
