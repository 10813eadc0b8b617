#pragma once
#include "contacts/VAKO_KKLi.h"

class QWidget;

namespace contacts {

// Shows the list as a modal preview with print dialog; an empty list only warns.
void printKarteiListe(QWidget* parent, core::TDataModule01& dm, const db::Rows& rows, const QStringList& titelZeilen);
void printFaktListe(QWidget* parent, core::TDataModule01& dm, const db::Rows& rows, const QStringList& titelZeilen);

} // namespace contacts
