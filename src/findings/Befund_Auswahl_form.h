#pragma once
#include <QDialog>
#include <functional>

#include "findings/Befund_Auswahl.h"

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace core { struct TDataModule01; }

namespace findings {

// Keys of the pickers: Return takes over; "&" and "(" (arriving as the arrow key codes 38 and 40) move to
// the previous and next class of `klassen`. True when the key was taken.
bool auswahlTaste(QKeyEvent* e, QListWidget* klassen, const std::function<void()>& uebernehmen);
// The navigator of the pickers: "Schließen", "Übernehmen" and the extra buttons.
QHBoxLayout* auswahlNavigator(QPushButton*& schliessen, QPushButton*& uebernehmen, const QList<QPushButton*>& extra = {});
// The row of `rows` a list shows as current; null when none.
const db::Row* zeileBei(const QListWidget* liste, const db::Rows& rows);
// Fills a list with the column `spalte` of the rows, without signals, and stands on the first row.
void fuelleListe(QListWidget* liste, const db::Rows& rows, const QString& spalte);

// "... suchen ...": an object class of the template catalogue and, with u_befund, one of its finding
// templates. Results in ergebnis() (all empty after "Schließen").
class TFrmBefund_Auswahl : public QDialog {
    Q_OBJECT
public:
    TFrmBefund_Auswahl(core::TDataModule01& dm, bool u_befund, QWidget* AOwner = nullptr);
    const BefundAuswahlErgebnis& ergebnis() const { return erg_; }
    static void registerWindow();   // argument "u_befund"

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void leseKlassen();
    void klasseGewechselt();
    void eintragGewechselt();
    void uebernehmen();
    const db::Row* aktKlasse() const;
    const db::Row* aktEintrag() const;

    core::TDataModule01& dm_;
    BefundAuswahl rules_;
    BefundAuswahlErgebnis erg_;
    db::Rows klassen_, eintraege_;
    bool plural_ = false, alle_ = false, klasseZuletzt_ = false;
    QLineEdit *EdSuch = nullptr, *EdKT = nullptr;
    QPlainTextEdit* MLT = nullptr;
    QListWidget *DBCGrid_Klasse = nullptr, *DBCGrid_Befunde = nullptr;
    QPushButton *BtnMehrzahl = nullptr, *BtnAlle = nullptr, *BtnSchliessen = nullptr, *BtnUebernehmen = nullptr;
};

} // namespace findings
