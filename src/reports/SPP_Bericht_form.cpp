/*
 * Takes a report request as a positional argument list and carries it to the preview, a printer or
 * a PDF file. Kinds other than Bericht, EinzelBefund and Andere leave for listeDrucken() first;
 * the report is then read, and turned away when unreadable or empty, before a target name is
 * formed or a register number drawn. All three outputs get name and folder from the ziel lambda in
 * drucken(), which also records the name for the booking. The result fields are gathered at each
 * exit from the report's flags, pdfDatei and that name.
 */
#include "reports/SPP_Bericht_form.h"

#include "core/DataModule.h"
#include "platform/MessageService.h"
#include "report/Preview_form.h"
#include "reports/SPP_Bericht.h"
#include "reports/SPP_Bericht_Ablage.h"

#include <QDir>
#include <QFileInfo>

namespace reports {

const QString kPdfFrage = QStringLiteral("Soll die Liste als \"PDF-Datei\" erstellt werden?");
const QString kNurBildschirm = QStringLiteral(
    "Buchen\r\n\r\nDer Bericht wurde nur am Bildschirm ausgegeben,\r\nes findet kein BUCHEN statt.");
const QString kKeineBefunde = QStringLiteral("HINWEIS:\r\n\r\nZu diesem Bericht sind keine Befunde vorhanden.");
const QString kKeinOrdner = QStringLiteral("FEHLER:\r\n\r\nDer Berichtsordner kann nicht angelegt werden:\r\n");

// The default preview captures this, so the object must stay in place while zeigeVorschau can be
// called, and a copy would go on using the first object's settings. drucker is read at call time,
// not here, so printer settings assigned after construction still reach the dialog.
TFrmSPP_Bericht_Druck::TFrmSPP_Bericht_Druck(core::TDataModule01& dm, QWidget* parent) : dm_(dm), parent_(parent) {
    zeigeVorschau = [this](const report::Document& doc, const QString& vorschlag) {
        report::PreviewDialog d(doc, parent_);
        d.setWindowState(d.windowState() | Qt::WindowMaximized);
        d.setPdfFileName(vorschlag);
        report::PrinterSettings s = drucker;
        s.documentName = QFileInfo(vorschlag).fileName();
        d.setPrinterSettings(s);
        d.exec();
        return Vorschau{d.printed(), d.pdfPath()};
    };
}

void TFrmSPP_Bericht_Druck::registerWindow() {
    // No geraet is passed, so a window opened by this name runs with Geraet::Screen; the object
    // lives only for the one call.
    core::WindowRegistry::add(QStringLiteral("TFrmSPP_Bericht"),
                              [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
                                  TFrmSPP_Bericht_Druck f(dm, parent);
                                  return f.drucken(a);
                              });
}

bool TFrmSPP_Bericht_Druck::pdfSchreiben(TFrmSPP_Bericht& f, const platform::DateiImOrdner& ziel) {
    QString grund;
    if (!f.pdfSchreiben(ziel, &grund)) {
        platform::MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDer Bericht konnte nicht als PDF geschrieben werden.\r\n") + grund);
        return false;
    }
    // Reached only after a successful write, so a failed attempt leaves pdfDatei as it was.
    pdfDatei = ziel.pfad;
    return true;
}

core::WindowResult TFrmSPP_Bericht_Druck::drucken(const QVariantList& a, Geraet geraet) {
    using platform::MessageService;
    core::WindowResult ergebnis;
    QString letzterName;   // the name last built: the file's, or the one a paper print is booked under
    const QString vart = a.value(1).toString();
    const QString u_report = a.value(10).toString();
    const BerichtArt art = berichtArtAus(u_report, vart.isEmpty() ? QChar() : vart.at(0));
    // Evaluated at each return, so it picks up pdfDatei and letzterName as they stand then.
    // Without a report both flags come out false. ergebnis.code has to be set before the call,
    // since a copy is returned.
    auto felder = [&](const TFrmSPP_Bericht* f) {
        ergebnis.fields = {{QStringLiteral("b_pdf"), f && f->b_pdf},
                           {QStringLiteral("b_buchen"), f && f->b_buchen},
                           {QStringLiteral("s_atrnr"), a.value(5).toString()},
                           {QStringLiteral("pdf"), pdfDatei},
                           {QStringLiteral("name"), letzterName}};
        return ergebnis;
    };
    if (art != BerichtArt::Bericht && art != BerichtArt::EinzelBefund && art != BerichtArt::Andere) return listeDrucken(a, art, geraet);
    if (art == BerichtArt::Andere) {
        MessageService::information(QStringLiteral("HINWEIS:\r\n\r\nDie Liste \"") + u_report +
                                    QStringLiteral("\" wird mit diesem Programmstand noch nicht ausgegeben."));
        return felder(nullptr);
    }
    TFrmSPP_Bericht f(dm_, a.value(0).toMap(), vart.isEmpty() ? QChar() : vart.at(0), a.value(2).toString(), a.value(3).toString(),
                      a.value(4).toString(), a.value(5).toString(), a.value(6).toInt(), a.value(7).toString(), a.value(8).toString(),
                      a.value(9).toString(), art, jetzt());
    f.hoheBildqualitaet = a.value(12).toBool();
    // Tested before the empty check, so a failed read is not announced as a report without
    // findings.
    if (!f.gelesen()) return felder(&f);
    if (f.zeilen().isEmpty()) {
        MessageService::warning(kKeineBefunde);
        return felder(&f);
    }
    const QString ordner = berichtsOrdnerAnlegen(dm_);
    const QString vorgabe = a.value(11).toString();
    // the file's name and time stamp are those of the moment it is written
    QString festerName;   // the single-finding report is registered under its name before it is shown
    // Each call builds the name anew and overwrites letzterName, so the last call before the
    // return decides the name handed back. completeBaseName() drops just the last suffix:
    // "A.001.pdf" is returned as "A.001".
    auto ziel = [&] {
        QString name = vorgabe.isEmpty() ? f.dateiName(jetzt()) + QStringLiteral(".pdf") : QFileInfo(vorgabe).fileName();
        if (!festerName.isEmpty()) name = festerName;
        letzterName = QFileInfo(name).completeBaseName();
        if (!vorgabe.isEmpty()) {
            // the writer says why it is refused, naming the file
            platform::DateiImOrdner d = platform::dateiImOrdner(QFileInfo(vorgabe).absolutePath(), name);
            if (!d.ok()) d.pfad = QDir(QFileInfo(vorgabe).absolutePath()).filePath(name);
            return d;
        }
        if (ordner.isEmpty()) return platform::DateiImOrdner{};
        // the name holds the order: the file stays in the report folder whatever it says
        platform::DateiImOrdner d = berichtsDatei(dm_, name);
        // An empty path is the sign the callers test for to show kKeinOrdner instead of starting a
        // write.
        if (!d.ok()) d.pfad.clear();
        return d;
    };
    auto pfad = [&] { return ziel().pfad; };
    const bool einzel = art == BerichtArt::EinzelBefund;
    if (einzel) {
        // The name is settled before the number is drawn: from here on ziel() uses festerName, so
        // the register entry and a file written later share the same base name even if the clock
        // has moved on.
        festerName = QFileInfo(pfad()).fileName();
        const core::WriteResult w = f.nummerZiehen(QFileInfo(festerName).completeBaseName());
        if (!w.ok()) {
            MessageService::error(w.message);
            return felder(&f);
        }
    }
    bool ausgegeben = false;
    // an inspection report that went to paper is written as PDF too, so its booking names a file that is there
    auto papierKopie = [&] {
        if (einzel) return;
        const platform::DateiImOrdner p = ziel();
        if (p.pfad.isEmpty()) MessageService::error(kKeinOrdner + dm_.paths.sReportDir);
        else pdfSchreiben(f, p);
    };
    switch (geraet) {
    case Geraet::Pdf: {
        const platform::DateiImOrdner p = ziel();
        if (p.pfad.isEmpty()) MessageService::error(kKeinOrdner + dm_.paths.sReportDir);
        else ausgegeben = pdfSchreiben(f, p);
        break;
    }
    case Geraet::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        report::PrinterSettings s = drucker;
        s.documentName = QFileInfo(pfad()).fileName();
        report::applyPrinterSettings(printer, s);
        if (druckerFertig) druckerFertig(printer);
        QString grund;
        ausgegeben = report::print(f.dokument(), printer, &grund);
        if (!ausgegeben) MessageService::error(QStringLiteral("Der Bericht konnte nicht gedruckt werden.\r\n\r\n") + grund);
        f.b_pdf = ausgegeben;
        // The copy is made only once the print has succeeded, and its own outcome leaves
        // ausgegeben alone.
        if (ausgegeben) papierKopie();
        break;
    }
    case Geraet::Screen: {
        const Vorschau v = zeigeVorschau(f.dokument(), pfad());
        if (!v.pdf.isEmpty()) pdfDatei = v.pdf;
        f.b_pdf = v.gedruckt;
        // A PDF already saved from the preview serves as the file, so the copy is made only when
        // there is none.
        if (v.gedruckt && v.pdf.isEmpty()) papierKopie();
        ausgegeben = v.gedruckt || !v.pdf.isEmpty();
        // A single-finding report skips the question: when nothing was output, its number is given
        // back below instead.
        if (!ausgegeben && !einzel) {
            // only seen on the screen: a PDF may still be made, else nothing is booked
            if (MessageService::confirm(kPdfFrage)) {
                const platform::DateiImOrdner p = ziel();
                if (p.pfad.isEmpty()) MessageService::error(kKeinOrdner + dm_.paths.sReportDir);
                else ausgegeben = pdfSchreiben(f, p);
                f.b_pdf = ausgegeben;
            }
            if (!ausgegeben) MessageService::information(kNurBildschirm);
        }
        break;
    }
    }
    if (!einzel) f.b_buchen = ausgegeben;
    // Counterpart of nummerZiehen(); it must stay after the switch, when ausgegeben is final.
    if (einzel && !ausgegeben) f.nummerZurueckgeben();
    ergebnis.code = ausgegeben ? core::WindowResult::Accepted : core::WindowResult::Rejected;
    return felder(&f);
}

} // namespace reports
