/*
 * Prints a text file, read as RTF, as a checklist under a framed title, and can write the result
 * as a PDF. vorbereiten gathers the title lines and the text as HTML into members; aufbauen lays
 * out the bands, whose callbacks read those members later. The members must therefore be filled
 * before the report is rendered. Failures are reported through MessageService, and a failed
 * preparation leaves parts empty instead of stopping.
 */
#include "contacts/a_Liste_RichEdit.h"
#include "core/AnzeigeText.h"

#include "core/DataModule.h"
#include "core/a_VAKO_Lookups.h"
#include "platform/DatenbankDatei.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "report/Output.h"
#include "report/Rtf.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>

namespace contacts {

const QString kFirmenStammdatenFehler = QStringLiteral(
    "Firmen-Stammdaten-Fehler\r\n\r\nDie erforderlichen Firmen-Stammdaten können nicht gelesen werden <Re_001>!");
const QString kPdfFrage = QStringLiteral("Listenausgabe:\r\n\r\nSoll die Prüfliste als \"PDF-Datei\" erstellt werden?");

namespace {
constexpr qreal kRichBoxHoehe = 23.019;   // the note box keeps this height; longer notes are cut
// Built on each call and not kept as a static object, because a QFont needs the QGuiApplication,
// which does not exist yet when statics are initialised.
QFont textFont() { return QFont(QStringLiteral("Arial"), 9); }   // plain text prints in Arial 9
} // namespace

// ganzerText decides how the note prints: in full over as many pages as needed, or as an excerpt
// in a box of fixed height.
void TFrma_Liste::aufbauen(bool ganzerText) {
    Liste.setTitle(QStringLiteral("Prüfliste")).setAuthor(QStringLiteral("JYM GmbH"));
    Liste.setPage(QPageSize::A4, QPageLayout::Portrait).setMargins(6.35).setFont(textFont());

    report::Band& t = Liste.title().height(46);
    t.box({0, 0, 0, 44}, 0.4).color(Qt::red);
    t.text({128, 2, 20, 5}, QStringLiteral("Datum:")).size(10);
    t.text({148, 2, 46, 5}, [this](const report::Context&) { return dm_.GlHeute; }).size(10).align(Qt::AlignRight);
    auto logo = [this] {
        return dm_.logoFile();
    };
    // The path is asked for again in each callback. If the file does not exist the picture is left
    // out; otherwise it is stretched to the 50 by 14 frame, even if that changes its proportions.
    t.pictureFile({144, 8, 50, 14}, [logo](const report::Context&) { return logo(); })
        .keepAspect(false)
        .visibleIf([logo](const report::Context&) { return QFileInfo::exists(logo()); });
    // Makes a callback for title line i. value() gives an empty string for an index beyond the
    // list, so a title that is not there prints as a blank line.
    auto zeile = [this](int i) { return [this, i](const report::Context&) { return titel_.value(i); }; };
    t.text({3, 3, 120, 7}, zeile(0)).size(14).bold();
    t.text({3, 11, 120, 6}, zeile(1)).size(11);
    t.rule(24, 0.3);
    t.text({3, 26, 190, 6}, zeile(2)).size(12).bold();
    t.text({3, 32, 190, 5}, zeile(3)).size(10);
    t.text({3, 37.5, 190, 5}, zeile(4)).size(10);

    report::Band& d = Liste.detail();
    auto text = [this](const report::Context&) { return html_; };
    if (ganzerText) {
        // The band starts at height 2, grows with its text and may break across pages.
        d.keepTogether(false).height(2);
        d.richText({0, 2, 0, 0}, text).font(textFont()).grow();
    } else {
        // The box begins 2 below the band's top, so the band needs 23.019 + 2 = 25.019.
        d.height(kRichBoxHoehe + 2);
        d.richText({0, 2, 0, kRichBoxHoehe}, text).font(textFont()).excerpt();
    }
    Liste.pageFooter().height(6).text({0, 1, 0, 4}, [](const report::Context&) {
        return QStringLiteral("Erstellt mit %1 - Software für Spielplatz-Prüfung und -Wartung")
            .arg(QGuiApplication::applicationDisplayName());
    }).size(7).align(Qt::AlignHCenter);
    Liste.summary().height(10).text({0, 3, 0, 6}, QStringLiteral("Ende der Listen-Ausgabe")).size(10).align(Qt::AlignHCenter);
    Liste.setRows(QList<QVariantMap>{QVariantMap{}});   // the detail prints once
}

void TFrma_Liste::vorbereiten() {
    // Cleared first, so that a failed lookup prints five blank lines and not the titles of an
    // earlier run. That includes s_titel3 to s_titel5, which are taken over only on success.
    titel_ = QStringList{QString(), QString(), QString(), QString(), QString()};
    if (core::SQL_VAKO013(dm_, dm_.GlFirmenNr).isEmpty()) {
        platform::MessageService::error(kFirmenStammdatenFehler);
    } else {
        titel_ = QStringList{dm_.FName1, dm_.FName2, s_titel3, s_titel4, s_titel5};
    }
    // The file as it is on disk now; a missing file prints an empty box, a database file is not read, and
    // neither is a text in encodings it cannot be read in.
    QTextDocument doc;
    // toHtml writes the default font into the body style, so it has to be set before the text is
    // converted.
    doc.setDefaultFont(textFont());
    QString fehler;
    if (const QString nein = platform::datenbankDateiFehler(s_dokname); !nein.isEmpty())
        platform::MessageService::error(nein);
    else if (!report::loadRtfFile(doc, s_dokname, &fehler) && QFileInfo::exists(s_dokname))
        platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::anzeigePfad(s_dokname) + QStringLiteral("\r\n") + fehler);
    // toHtml returns a full HTML frame even for an empty document, so emptiness is tested on the
    // document itself.
    html_ = doc.isEmpty() ? QString() : doc.toHtml();
}

// The folder and the name are simply joined, so GlPFadPDF must end with a separator: "D:\Listen\"
// gives "D:\Listen\Prüfliste.pdf". Only the joined path goes through mapPath.
QString TFrma_Liste::vorgabePdfDatei() const {
    const QString ordner = dm_.GlPFadPDF.isEmpty() ? QStringLiteral("C:\\jymgmbh\\PDF_Drucke\\") : dm_.GlPFadPDF;
    return platform::mapPath(ordner + QStringLiteral("Prüfliste.pdf"));
}

bool TFrma_Liste::pdfSchreiben(const report::Document& doc, const QString& datei) {
    QString fehler;
    // The tests run from left to right and stop at the first failure: no name, no folder, no file.
    // Only writePdf fills fehler, so in the first two cases the message ends after the path.
    if (datei.isEmpty() || !QDir().mkpath(QFileInfo(datei).absolutePath()) || !report::writePdf(doc, datei, &fehler)) {
        platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::anzeigePfad(datei) + QStringLiteral("\r\n") + fehler);
        return false;
    }
    // the file just written, never a link planted under its name meanwhile
    if (oeffnen) oeffnen(platform::eigeneDatei(datei));
    // True means that the file was written, even if no oeffnen callback is set.
    return true;
}

} // namespace contacts
