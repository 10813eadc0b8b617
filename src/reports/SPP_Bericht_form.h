#pragma once
#include "core/WindowRegistry.h"
#include "report/Layout.h"
#include "report/Output_print.h"
#include "reports/SPP_Bericht.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>

class QWidget;

namespace core { struct TDataModule01; }

namespace reports {

// "TFrmSPP_Bericht" as other windows open it: the report is never a window of its own; it goes to the screen
// preview (print and PDF buttons there) or straight to a printer or a PDF file, and hands back b_pdf and
// b_buchen. A single-finding report holds its register number while it is shown and gives it back when
// nothing was output.
class TFrmSPP_Bericht_Druck {
public:
    explicit TFrmSPP_Bericht_Druck(core::TDataModule01& dm, QWidget* parent = nullptr);
    static void registerWindow();

    enum class Geraet { Screen, Printer, Pdf };

    // The call's arguments: u_Query ({"sql", "binds"}), u_vart, u_titel4, u_prf_dat_von, u_prf_dat_bis,
    // u_atrnr, u_objekt_nr, k_prfdatum, k_manr, k_status and optionally u_report, u_pdfdatei and
    // u_hohebildqualitaet (pictures at their own size, stored without loss). Fields:
    // b_pdf, b_buchen, s_atrnr, pdf (the file written, "" for none) and name (for the booking).
    // u_report names the report: "Bericht", "EinzelBefund", "MaengelListe", "Buergermeldung", "PflegeListe",
    // "SonderPruefListe"; empty: chosen by u_vart (berichtArtAus). Without u_pdfdatei a PDF is named by the
    // report file name rule in the report folder.
    core::WindowResult drucken(const QVariantList& args, Geraet geraet = Geraet::Screen);

    // Printer output (Geraet::Printer): name, copies, bin, duplex; the document name is the file's.
    report::PrinterSettings drucker;
    // What the screen run did; replaceable for tests.
    struct Vorschau {
        bool gedruckt = false;
        QString pdf;        // the PDF written from the preview, "" for none
    };
    std::function<Vorschau(const report::Document&, const QString& pdfVorschlag)> zeigeVorschau;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
    // Sees the printer once it is set up, before the pages go to it (tests print into a file).
    std::function<void(QPrinter&)> druckerFertig;
    // Opens a list's PDF once it is written, in the viewer of its type: the file its writer wrote, in the
    // folder held open (for every instance, also those the window registry makes; tests put a recorder here).
    static std::function<bool(const platform::DateiImOrdner&)> oeffnen;

    QString pdfDatei;   // the PDF written last

private:
    bool pdfSchreiben(TFrmSPP_Bericht& f, const platform::DateiImOrdner& ziel);
    // The lists (defect, citizen-report, care and special list): no booking; an empty list writes nothing.
    core::WindowResult listeDrucken(const QVariantList& args, BerichtArt art, Geraet geraet);

    core::TDataModule01& dm_;
    QWidget* parent_;
};

extern const QString kPdfFrage;
extern const QString kNurBildschirm;
extern const QString kKeineBefunde;

} // namespace reports
