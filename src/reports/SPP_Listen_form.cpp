/*
 * Runs one list request from its argument list to the chosen device and reports back as a
 * WindowResult. TFrmSPP_Liste is built first; if it was not read or has no rows, the run ends
 * before any file or printer is touched. After that ziel settles folder and name, schreiben makes
 * the PDF, and the switch picks PDF, printer or preview. The lambdas share ergebnis, letzterName
 * and pdfDatei, so felder has to be called last, when these hold their final values.
 */
#include "reports/SPP_Bericht_form.h"

#include "core/DataModule.h"
#include "platform/DokumentZeigen.h"
#include "platform/MessageService.h"
#include "platform/Process.h"
#include "reports/SPP_Bericht_Ablage.h"
#include "reports/SPP_Listen.h"

#include <QDir>
#include <QFileInfo>

namespace reports {

// Kept as a std::function so that it can be replaced; schreiben tests it first, so an empty one
// simply leaves the written list unopened.
std::function<bool(const platform::DateiImOrdner&)> TFrmSPP_Bericht_Druck::oeffnen = [](const platform::DateiImOrdner& d) {
    return platform::dateiZeigen(d);
};

core::WindowResult TFrmSPP_Bericht_Druck::listeDrucken(const QVariantList& a, BerichtArt art, Geraet geraet) {
    using platform::MessageService;
    core::WindowResult ergebnis;
    QString letzterName;
    const QString vart = a.value(1).toString();
    // The positions in `a` are fixed by the caller. A short list does no harm, since value()
    // yields an empty variant past the end, but at(0) on an empty kind would be out of range,
    // hence the null QChar.
    TFrmSPP_Liste l(dm_, a.value(0).toMap(), vart.isEmpty() ? QChar() : vart.at(0), art, a.value(2).toString(), a.value(3).toString(),
                    a.value(4).toString(), a.value(5).toString(), a.value(6).toInt(), jetzt());
    l.hoheBildqualitaet = a.value(12).toBool();
    auto felder = [&] {
        ergebnis.fields = {{QStringLiteral("b_pdf"), l.b_pdf},
                           {QStringLiteral("b_buchen"), false},
                           {QStringLiteral("s_atrnr"), a.value(5).toString()},
                           {QStringLiteral("pdf"), pdfDatei},
                           {QStringLiteral("name"), letzterName}};
        return ergebnis;
    };
    if (!l.gelesen()) return felder();
    if (l.zeilen().isEmpty()) {
        MessageService::information(kKeineListenZeilen);
        return felder();
    }
    // the caller's file (the board's list folder), else the report folder and the name rule; the folder
    // is made when it is missing, the name's time stamp is the moment of writing
    const QString vorgabe = a.value(11).toString();
    // An empty pfad in the result means that the failure has already been shown to the user. A
    // given "D:/Listen/Platz.pdf" splits into folder "D:/Listen" and name "Platz.pdf", and
    // letzterName becomes "Platz".
    auto ziel = [&]() -> platform::DateiImOrdner {
        QString ordner, name;
        if (!vorgabe.isEmpty()) {
            ordner = QFileInfo(vorgabe).absolutePath();
            name = QFileInfo(vorgabe).fileName();
            if (!QDir().mkpath(ordner)) ordner.clear();
        } else {
            name = l.dateiName(jetzt()) + QStringLiteral(".pdf");
            letzterName = QFileInfo(name).completeBaseName();
            // the name holds the order: the file stays in the report folder whatever it says
            const platform::DateiImOrdner d = berichtsDatei(dm_, name);
            if (!d.ok()) {
                MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDie Liste wurde nicht geschrieben.\r\n") + d.fehler);
                return {};
            }
            return d;
        }
        letzterName = QFileInfo(name).completeBaseName();
        if (ordner.isEmpty()) {
            MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDer Berichtsordner kann nicht angelegt werden:\r\n") +
                                  (vorgabe.isEmpty() ? dm_.paths.sReportDir : QFileInfo(vorgabe).absolutePath()));
            return {};
        }
        // the writer says why it is refused, naming the file
        platform::DateiImOrdner d = platform::dateiImOrdner(ordner, name);
        // The path is filled in even for a refused target, because schreiben takes an empty one as
        // already reported and would return without a message.
        if (!d.ok()) d.pfad = QDir(ordner).filePath(name);
        return d;
    };
    auto pfad = [&] { return ziel().pfad; };
    auto schreiben = [&](const platform::DateiImOrdner& z) {
        const QString p = z.pfad;
        if (p.isEmpty()) return false;
        QString grund;
        if (!l.pdfSchreiben(z, &grund)) {
            MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDie Liste konnte nicht als PDF geschrieben werden.\r\n") + grund);
            return false;
        }
        pdfDatei = p;
        // the lists open once written, the inspection report does not
        if (oeffnen) oeffnen(z);
        return true;
    };
    bool ausgegeben = false;
    switch (geraet) {
    case Geraet::Pdf: ausgegeben = schreiben(ziel()); break;
    case Geraet::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        report::PrinterSettings s = drucker;
        // Printing needs the path just for the document name, yet ziel still creates a missing
        // given folder. If it fails, letzterName supplies the name.
        const QString p = pfad();
        s.documentName = QFileInfo(p.isEmpty() ? letzterName + QStringLiteral(".pdf") : p).fileName();
        report::applyPrinterSettings(printer, s);
        // Runs after the settings are applied and before printing, so the hook sees the printer as
        // it will be used.
        if (druckerFertig) druckerFertig(printer);
        QString grund;
        ausgegeben = report::print(l.dokument(), printer, &grund);
        if (!ausgegeben) MessageService::error(QStringLiteral("Die Liste konnte nicht gedruckt werden.\r\n\r\n") + grund);
        l.b_pdf = ausgegeben;
        break;
    }
    case Geraet::Screen: {
        const Vorschau v = zeigeVorschau(l.dokument(), pfad());
        if (!v.pdf.isEmpty()) pdfDatei = v.pdf;
        l.b_pdf = v.gedruckt;
        ausgegeben = v.gedruckt || !v.pdf.isEmpty();
        // only seen on the screen: the PDF may still be made
        if (!ausgegeben && MessageService::confirm(kPdfFrage)) {
            // ziel is called again, so a name built by rule carries the time of this writing and
            // not that of the preview.
            ausgegeben = schreiben(ziel());
            l.b_pdf = ausgegeben;
        }
        break;
    }
    }
    ergebnis.code = ausgegeben ? core::WindowResult::Accepted : core::WindowResult::Rejected;
    return felder();
}

} // namespace reports
