#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"

namespace core { struct TDataModule01; }
namespace db { class Connection; }

// What writes in the object-class catalogue: classes, catalogue findings and recommendations, moves
// and deletions. Deleted rows go for good; a class takes its findings and their recommendations with it.
namespace findings {

extern const QString kKeineKlassenbezeichnung;   // "Es ist keine Klassenbezeichnung eingegeben!"
extern const QString kKeinBefund;                // "Es ist kein Befund eingegeben!"
extern const QString kSchreibKlasseFehler;
extern const QString kSchreibBefundFehler;
extern const QString kSchreibEmpfehlungFehler;
extern const QString kLoeschKlasseFehler;
extern const QString kLoeschAbbruch;
extern const QString kLoeschBefundFehler;
extern const QString kVerschiebFehler;
extern const QString kLeseAnzahlFehler;
extern const QString kNeueKlasseFrage;
extern const QString kVerwerfenFrage;

// "Eingabe-FEHLER:\r\n\r\n" + text.
QString eingabeFehler(const QString& text);

// What a class deletion removes and the question it asks first.
struct KlassenLoeschung {
    QList<int> klassen;      // the class, or a main class's whole group
    QList<int> befunde;      // their catalogue findings
    QString frage;
    QString lesefehler;      // a count failed: shown first, the question then lacks its warning lines
};

// The question before a catalogue finding with `anzahl` recommendations is deleted.
QString befundLoeschFrage(int anzahl, const QString& kurztext);
QString empfehlungLoeschFrage(const QString& text);
// The questions of a move between the main class's general findings and the sub-class's special ones.
QString verschiebFrage(int lfdNr, const QString& kurztext, bool zurUnterklasse, const QString& haupt, const QString& unter);

class KatalogSchreiber {
public:
    explicit KatalogSchreiber(core::TDataModule01& dm);

    // A new main class (hauptklasse 0: Gruppe = its own number) or sub-class of `hauptklasse`.
    core::WriteResult neueKlasse(int hauptklasse, const QString& name, bool statLi, const QDateTime& jetzt);
    // The changes take the row as the window shows it (`gelesen`, see core::updateGelesen): only what the
    // user changed is written; the same field changed elsewhere meanwhile, or a row deleted meanwhile, is
    // refused naming it. Without it every field is written.
    core::WriteResult klasseAendern(int lfdNr, const QString& name, bool statLi, const QDateTime& jetzt, core::GelesenerSatz gelesen = {});
    core::WriteResult neuerBefund(int klasse, const QString& kurz, const QString& lang, const QDateTime& jetzt);
    core::WriteResult befundAendern(int lfdNr, const QString& kurz, const QString& lang, const QDateTime& jetzt,
                                    core::GelesenerSatz gelesen = {});
    core::WriteResult neueEmpfehlung(int befund, int klasse, const QString& text, const QDateTime& jetzt);
    core::WriteResult empfehlungAendern(int lfdNr, const QString& text, const QDateTime& jetzt, core::GelesenerSatz gelesen = {});
    // The finding goes to the class; its stamps and its recommendations stay as they are.
    core::WriteResult verschieben(int befund, int klasse);

    // The sub-class alone, or the main class with its group; usage counted for a sub-class only.
    KlassenLoeschung klassenLoeschung(int klasse, bool haupt, const QString& name) const;
    // Classes, their findings and the findings' recommendations, in one transaction.
    core::WriteResult klasseLoeschen(const KlassenLoeschung& l);
    // -1 when the count failed.
    int empfehlungAnzahl(int befund) const;
    // A finding with its recommendations, or one recommendation.
    core::WriteResult befundLoeschen(int lfdNr);

private:
    core::WriteResult aendere(const QString& tabelle, int lfdNr, core::Record werte, core::GelesenerSatz& gelesen);
    core::TDataModule01& dm_;
};

} // namespace findings
