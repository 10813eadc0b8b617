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
        return platform::dateiImOrdner(archiv, QFileInfo(pfad).absoluteFilePath()).ok() ? hinweis.arg(core::anzeigePfad(archiv)) : QString();
    });
}

} // namespace accounting
