/*
 * Picks the folder in which a preview's PDF saving starts and gives the preview dialog a check
 * that keeps such PDFs out of an archive folder. The check answers with the refusal text, or with
 * an empty string for an accepted path.
 */
#include "accounting/ArchivVorschau_form.h"

#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "platform/DateiImOrdner.h"
#include "platform/PathMapping.h"
#include "report/Preview_form.h"

#include <QDir>
#include <QFileInfo>

namespace accounting {

QString pdfOrdner(const core::TDataModule01& dm) {
    // The first usable candidate wins; each is mapped before the test, so a mapped path that is
    // empty or relative is passed over.
    for (const QString& konfiguriert : {dm.GlPFadPDF.trimmed(), dm.paths.sRechDir.trimmed()}) {
        const QString ordner = platform::mapPath(konfiguriert);
        if (ordner.isEmpty() || !QDir::isAbsolutePath(ordner)) continue;
        if (QFileInfo(ordner).isDir() || QDir().mkpath(ordner)) return ordner;
    }
    return QDir::homePath();
}

void pdfNichtInsArchiv(report::PreviewDialog& d, const core::TDataModule01& dm, const QString& name, const QString& archiv,
                       const QString& hinweis) {
    d.setPdfFileName(QDir(pdfOrdner(dm)).filePath(name + QStringLiteral(".pdf")));
    d.setPdfPathCheck([archiv, hinweis](const QString& pfad) {
        const QString ziel = QFileInfo(pfad).absoluteFilePath();
        // an archive not made yet holds nothing, but a path where it will be is refused all the same
        const QString ordner = QDir::cleanPath(platform::mapPath(archiv));
        // The added slash keeps a sibling out of the match: with /a/archiv, the path
        // /a/archiv2/x.pdf is accepted.
        const bool drin = platform::dateiImOrdner(archiv, ziel).ok() ||
                          (!ordner.isEmpty() && QDir::cleanPath(ziel).startsWith(ordner + QLatin1Char('/')));
        return drin ? hinweis.arg(core::anzeigePfad(archiv)) : QString();
    });
}

} // namespace accounting
