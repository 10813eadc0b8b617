#pragma once
#include <QString>
#include <QStringList>

// Inspection kinds, single values of the code list VAKO058 and the picture files of a record.
namespace core {

struct TDataModule01;

// An inspection kind is decided by its first (upper-case) letter; "EA" and "RDS" are told apart
// from other kinds with the same letter by the whole text.
QString Plausi_PrfArtKZ(const QString& u_prfart);    // short code: "HI", "RK", ...; empty when unknown
QString Plausi_PrfArt(const QString& u_prfart);      // display name
QString Plausi_PrfArtBem(const QString& u_prfart);   // remark

// Schutz of the first code-list entry with ArtLfdNr = u_atrart (an order kind); 0 without one or
// when null. A failure shows "<Obj_05>" and answers 0.
int SQL_SonderAtrArt(TDataModule01& dm, int u_atrart);

// Kurztext (also into u_text) and ArtNr (into u_artnr) of the first entry of record kind u_sa,
// family u_abk (both without regard to case) and number u_lfdnr; empty without one. A failure shows
// "<Obj_058>" and answers empty texts.
QString SQL_VAKO058_Kurztext(TDataModule01& dm, const QString& u_sa, const QString& u_abk, int u_lfdnr, QString& u_artnr,
                             QString& u_text);

// The picture files of one record in folder u_bildpfad (native or Windows path): names
// u_bildbez + ".*" and then u_bildbez + "_*.*", at most 22 of each, by name, without regard to case.
// LiBild is cleared and receives the names; LiBildErst (not cleared) the last-change time stamps
// "dd.MM.yyyy hh:mm:ss". Their number; 0 for a missing folder.
int Find_Picture(const QString& u_bildpfad, const QString& u_bildbez, QStringList& LiBild, QStringList& LiBildErst);

} // namespace core
