#pragma once
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/Grid.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"

namespace core { struct TDataModule01; }
namespace db { class Row; }

// Articles (VAKO046): the list and tree, their use by billing positions and objects, saving, and the
// deletions a use forbids. No widgets here.
namespace accounting {

inline const QString kArtikelFenster = QStringLiteral("TFrm_ArtikelVw");
extern const QString kArtikelMindestEingabe;   // number and short text are needed
extern const QString kArtikelBenutzt;   // a used article is neither deleted nor renumbered
extern const QString kVerwerfenArtikel;
QString satzText(double satz);   // "19,00"
QString mwstFehler(double voll, double ermaessigt);
QString artikelLoeschFrage(const QString& artNr, const QString& text);
QString artikelLoeschFrageBaum(const QString& artNr);

// "SELECT * FROM VAKO046 WHERE LoeDat is null" with the search texts (anywhere, any case) and the
// preset manufacturer, by number.
core::GridQuery artikelListe(core::TDataModule01& dm, const QString& artNr, const QString& text, int hersteller);

struct Verwendung {
    int positionen = 0;
    QString anzahl = QStringLiteral("0");   // summed quantity, as the label shows it
    int objekte = 0;
    bool benutzt() const { return positionen > 0 || objekte > 0; }
};
// Billing positions not deleted that name the number (within the dates when given), and objects not
// deleted nor removed that name it as maker's number (and the maker, when the article names one).
// An object whose removal mark is empty counts as present. Objects never count in the business
// databases "VAKO_001" and "VEREIN_001".
Verwendung verwendung(core::TDataModule01& dm, const QString& artNr, const QVariant& hersteller, const QDate& von = {},
                      const QDate& bis = {});
core::GridQuery positionenAbfrage(core::TDataModule01& dm, const QString& artNr, const QDate& von, const QDate& bis);
core::GridQuery objekteAbfrage(core::TDataModule01& dm, const QString& artNr, const QVariant& hersteller);

// The checks before an article is taken over or saved: number and text, tax code 0, 1 or 2.
core::WriteResult pruefeArtikel(const core::TDataModule01& dm, const core::Record& a);
// Saves the article (a new one when it has no LfdNr); a customer-specific one carries the customer. A
// Gruppe in `a` is the object class chosen by the group search: refused when it is gone (under its lock).
// A change read earlier as `gelesen` writes only the fields that differ from it (core::postEdit).
core::WriteResult speichereArtikel(core::TDataModule01& dm, core::Record a, int kunde, const core::GelesenerSatz& gelesen = {});
// The refusal of an article whose group, an object class (VAKO033) the group search chose, was deleted
// meanwhile: names the class by its text `gruppe` (else its number).
QString klasseGeloescht(const QString& gruppe, int klasse);
// An article's row as the window shows it, kept for its save: "Der Artikel <ArtNr>".
core::GelesenerSatz gelesenerArtikel(const db::Row& zeile);
// Marks the article deleted (LoeDat, LoeKenn); refused while it is used.
core::WriteResult loescheArtikel(core::TDataModule01& dm, int lfdNr);
// Removes the row for good; refused while it is used or while other articles hang below it.
core::WriteResult entferneArtikel(core::TDataModule01& dm, int lfdNr);
// Moves the article one level up: under its grandparent, or to the top.
core::WriteResult hochstufen(core::TDataModule01& dm, int lfdNr);

// Hangs the article under `gruppe` (0: top level); refused when that is the article itself or one below it.
core::WriteResult umhaengen(core::TDataModule01& dm, int lfdNr, int gruppe);

// What the maker panel shows of contact `nr`: search name, name lines, street with post code and town;
// nullopt when there is no such contact.
std::optional<QString> herstellerAnzeige(core::TDataModule01& dm, int nr);

// The results of pick mode, by name.
QVariantMap artikelErgebnis(core::TDataModule01& dm, const db::Row& artikel);

} // namespace accounting
