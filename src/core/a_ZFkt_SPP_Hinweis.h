#pragma once
#include <QString>

// The hint of an object for its next inspection: one VAKO014 row with SA_1 = the object's number and
// SA_2 "Hinweis_Befund", found without a tenant or user condition.
namespace core {

struct TDataModule01;

// The box of a failed hint write.
extern const QString kHinweisFehler;

// Longest hint the row holds.
constexpr int kHinweisLaenge = 100;

// Number of hint rows of the object; with one, u_hinweis receives the first one's text, otherwise it
// keeps its value. A failure shows "<Obj_012>" and answers 0.
int SQL_ObjektHinweis(TDataModule01& dm, int u_lfdnr010, QString& u_hinweis);

// Inserts the hint (also an empty one) when the object has none, changes it when the new text is
// not empty, deletes it when the new text is empty. A hint longer than 100 characters or a failure
// shows "<Hinw_014>", keeps the old hint and answers false.
bool SQL_WriteObjektHinweis(TDataModule01& dm, int u_lfdnr010, const QString& u_hinweis);

// Deletes the object's hint rows (none is no failure). Throws db::DbError.
void SQL_DeleteObjektHinweis(TDataModule01& dm, int u_lfdnr010);

} // namespace core
