#pragma once
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "reports/SPP_Bericht.h"
#include "reports/SPP_Bericht_Anf.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace core { struct TDataModule01; }

// The print run behind the report request's "&Drucken" for the reports made per playground: the inspection
// report ('E'), the checklist ('P') and the inventory list ('O'). Widget-free: the dialog asks the
// questions, shows the progress and the screen preview; this writes the PDFs into the report folder and
// books the inspection reports.
namespace reports {

// The header data the inspection report takes from its finding rows: the inspection date (the first row's,
// later for a later playground-level row) and the rating (the highest class below 7, "0" for none).
struct BerichtsKopfDaten {
    QString prfDatum, status;
};
BerichtsKopfDaten kopfAusBefunden(const db::Rows& befunde);
// The inspector of a playground's report: the playground row's own, else `ausfMa`; 0 for none.
int berichtsPruefer(const db::Row& platzZeile, int ausfMa);

struct LaufVorgaben {
    QChar art = QLatin1Char('E');   // 'E', 'P' or 'O'
    QString auftrag;                // the order panel's text, empty: none
    QString part;                   // the order's kind text (checklist)
    AnfAuswahl auswahl;             // the dialog's selection (period, classes, sort)
    int ausfMa = 0;                 // the inspector when the playground row names none
    bool hoheBildqualitaet = false; // pictures at their own size, stored without loss
};

// What one playground came to.
struct LaufSchritt {
    int platz = 0;
    QString pdf;          // the file written, "" for none
    QString name;         // the report name (without ".pdf")
    bool leer = false;    // no rows: nothing written
    bool gebucht = false;
    QString fehler;       // a German message when writing or booking failed
    QString hinweis;      // links of the order content copied as none, to show after the step
    bool abgebrochen = false;   // the order content lacks a device: the run stopped here
};

// The order content could not take a device of the playground: no report is made from it.
class InhaltUnvollstaendig : public db::DbError {
public:
    using db::DbError::DbError;
};

class BerichtsLauf {
public:
    BerichtsLauf(core::TDataModule01& dm, LaufVorgaben v);

    // The rows of a playground of the playground list (lfdnr_vako010): the findings for 'E', the objects
    // for 'P' and 'O'. Throws db::DbError, InhaltUnvollstaendig naming the device when the order content
    // could not take every device of the playground.
    db::Rows daten(const db::Row& platzZeile);
    // What the last daten() copied as none into the order content ("" for nothing), once.
    QString hinweisNehmen();
    // Writes the playground's report as PDF into the report folder and books an inspection report of an
    // order: the file first, complete, then its booking in one transaction. Nothing is written for no rows.
    LaufSchritt pdfFuerPlatz(const db::Row& platzZeile);
    // The same for every row in turn. `weiter(i, n, platzname)` is asked before each playground (the
    // window processes its events there and may have been told to stop): false ends the run before the
    // next playground, so each report is written and booked whole or not at all.
    QList<LaufSchritt> alle(const db::Rows& plaetze, const std::function<bool(int, int, const QString&)>& weiter);

    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };

private:
    // A playground's rows read, and for the inspection report its photos decoding.
    struct Vorbereitet {
        db::Rows rows;
        QString fehler, hinweis;
        bool inhaltUnvollstaendig = false;
        std::unique_ptr<BilderVorab> bilder;
    };
    Vorbereitet vorbereiten(const db::Row& platzZeile, bool bilder);
    LaufSchritt schreiben(const db::Row& platzZeile, Vorbereitet v);

    core::TDataModule01& dm_;
    LaufVorgaben v_;
    AnfKontext k_;
    // The picture folders of the objects' customers, each set read once for the run.
    const BildVerzeichnis& bilderFuer(const db::Rows& rows);
    std::map<QList<int>, BildVerzeichnis> bilder_;
    QString hinweis_;
};

// Takes over a file a PDF printer drops into its folder: waits for `quelle` (in the PDF folder held open)
// for up to `versuche` tries, `warten(try)` between them (the window keeps painting there and may stop:
// false), reads it through that folder (a link, anything no file and an open database refused naming it),
// then copies it to `ziel` through a temporary file renamed when complete. Fails with a German message
// when the file never came, the wait was stopped, or it could not be read or written; an existing `ziel`
// is replaced only by a complete copy.
core::WriteResult dateiUebernehmen(const platform::DateiImOrdner& quelle, const platform::DateiImOrdner& ziel, int versuche,
                                   const std::function<bool(int)>& warten);

} // namespace reports
