#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

#include "core/Grid.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"

namespace core { struct TDataModule01; }

// The plot numbers (land-register "Flurstück") of a playground, table VAKO032: one row per number and
// playground; deleted rows keep their row with LoeDat set.
namespace playgrounds {

// Opened through core::WindowRegistry with the arguments "u_pnr", "u_onr", "u_pname", "u_oname".
inline const QString kFlurstueckWindow = QStringLiteral("TFrm_Flurstueck_VW");

extern const QString kFlurLesefehler;         // the plot list could not be read
extern const QString kPlatzLesefehler;        // the playground list could not be read
extern const QString kFlurDoppelLesefehler;   // the duplicate check could not read the plot numbers
extern const QString kFlurPlatzLesefehler;    // ... nor the playground of a duplicate
extern const QString kFlurSchreibfehler;
extern const QString kFlurLoeschfehler;
extern const QString kFlurLoeschFrage;
extern const QString kFlurAbbruchFrage;
extern const QString kFlurOhnePlatz;          // a new number without a playground is refused

// The playground the window works on. Opened for a record: the record's playground (an object's plot
// numbers are its playground's); a playground is its own. 0: the user chooses one in the window.
int flurPlatzDesSatzes(int u_pnr, int u_onr);

// "Speichern" is offered for a new number while the trimmed text is not empty; for a changed one also only
// while it differs from the stored number (both trimmed).
bool flurSpeichernAnbieten(QChar vstat032, const QString& text, const QString& gespeichert);

// The question before a number is saved that a present row already holds, naming that row's playground.
QString flurDoppelFrage(const QString& text, const QString& platz, const QString& objektIdNr);

struct FlurDoppel {
    QString frage;    // empty: nothing to ask
    QString fehler;   // a read failed: shown, and the save goes on
};

class FlurstueckVW {
public:
    explicit FlurstueckVW(core::TDataModule01& dm);

    // The playgrounds to choose from (kind 1): LfdNr, TreeTitle, ObjektIdNr, by name; the typed name or
    // ident number (trimmed) is looked for anywhere. In client mode without a customer database of its own,
    // only the active customer's.
    core::GridQuery platzAbfrage(const QString& name, const QString& idNr) const;
    // One playground by its running number; none when it is not a playground. Throws db::DbError.
    std::optional<db::Row> platz(int lfdNr) const;

    // The present plot numbers of a playground: LfdNr, Gruppe, ErstDat, AendDat, LoeDat, FlurNr, by FlurNr.
    core::GridQuery flurAbfrage(int platz) const;

    // SQL_VAKO032_ok: does a present row (of any playground, `ohne` aside) hold this number, compared
    // trimmed and without regard to case?
    FlurDoppel SQL_VAKO032_ok(const QString& text, qint64 ohne = 0) const;

    // The number the next row would get, shown for information ("FNr-Id"); the database numbers the rows.
    int naechsteNr() const;

    // Writes the trimmed text; refused for an empty text, for no playground and for a row that is gone.
    core::WriteResult neu(int platz, const QString& text, const QDateTime& jetzt);
    // With `gelesen` (the row as opened, see gelesen()) the number is written only when the user changed it,
    // refused when another workstation changed it meanwhile (core::postEdit).
    core::WriteResult aendern(qint64 lfdNr, const QString& text, const QDateTime& jetzt, const core::GelesenerSatz& gelesen = {});
    // Row `lfdNr` as the window opens it for a change; empty when it is gone. Throws db::DbError.
    core::GelesenerSatz gelesen(qint64 lfdNr) const;
    // Marks the row deleted (LoeDat, LoeKenn).
    core::WriteResult loeschen(qint64 lfdNr, const QDateTime& jetzt);

private:
    core::TDataModule01& dm_;
};

} // namespace playgrounds
