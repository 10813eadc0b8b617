#pragma once
#include <QList>
#include <QString>

namespace db { class Row; using Rows = QList<Row>; }

namespace core {

struct TDataModule01;

// Settings per user in VAKO014: WSNr holds the user's short sign, SA_1/SA_2 the two-level key.
// An empty key part matches every row. Keys compare without regard to case.

// 1 found (u_Einstellung := value of the first row by SA_2), 0 not found, 999 after the error box.
int Read_VAKO014(TDataModule01& dm, const QString& u_NKz, const QString& u_SA_1, const QString& u_SA_2,
                 QString& u_Einstellung);
// Updates the matching rows, or inserts a row of user u_NKz (GlNKz when empty). Reads and writes in one
// transaction. 1 written, 9 after the error box (also for a value too long for its column).
int Write_VAKO014(TDataModule01& dm, const QString& u_NKz, const QString& u_SA_1, const QString& u_SA_2,
                  const QString& u_Einstellung);
// Deletes the matching rows and confirms with an information box. 1 deleted, 9 after the error box.
// u_Einstellung is not used.
int DELETE_VAKO014(TDataModule01& dm, const QString& u_NKz, const QString& u_SA_1, const QString& u_SA_2,
                   const QString& u_Einstellung = {});

// Parameters per workstation in VAKO057. Workstation "00" (or empty) means every workstation: a read
// finds the rows of all workstations, a write changes them all.

// Number of rows of the key; u_inhalt := the first row's value ("" when none). With an empty u_sa2 every
// row of the group u_sa1 is read; `rows` (when given) receives them all, in the order they were written,
// for the caller to walk through.
// 0 after the error box.
int SQL_ReadPar057(TDataModule01& dm, const QString& u_wsnr, const QString& u_sa1, const QString& u_sa2,
                   QString& u_inhalt, db::Rows* rows = nullptr);
// Inserts the key when it has no row (also with an empty value); otherwise updates its rows, or deletes
// them when u_inhalt is empty. Reads and writes in one transaction. False after the error box.
bool SQL_WritePar057(TDataModule01& dm, const QString& u_wsnr, const QString& u_sa1, const QString& u_sa2,
                     const QString& u_inhalt);

extern const QString kPar057LeseFehler;     // "Fehler <Par057>:\r\n\r\nDie Parameterabfrage hat einen Fehler erzeugt"
extern const QString kPar057SchreibFehler;  // "... \"Parameter-Verwalten\" meldet einen Fehler."

} // namespace core
