#pragma once
#include <QDialog>

#include "playgrounds/Flurstueck_VW.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

namespace playgrounds {

// "Verwalten Flurstück-Nummern": adds, changes and deletes the plot numbers of one playground. Opened
// for a record it works on that record's playground; opened with u_onr 0 the user first chooses the
// playground in the window.
class TFrm_Flurstueck_VW : public QDialog {
    Q_OBJECT
public:
    // u_pnr: the record's playground; u_onr: the record itself (0 = choose); u_pname: the playground's
    // name for the heading; u_oname: kept, not read.
    TFrm_Flurstueck_VW(core::TDataModule01& dm, int u_pnr, int u_onr, const QString& u_pname, const QString& u_oname,
                       QWidget* AOwner = nullptr);

    // Class "TFrm_Flurstueck_VW", arguments u_pnr, u_onr, u_pname, u_oname.
    static void registerWindow();

    int ueb_pnr = 0, ueb_onr = 0;
    QString ueb_pname, ueb_oname;
    QChar vstat032 = QLatin1Char('B');   // 'B' browse, 'I' new, 'E' change
    // The playground whose plot numbers are shown; 0 while none is chosen.
    int platz() const { return platz_; }

protected:
    // The close box and Escape ("Ende" is off meanwhile): a typed number is given up only after the question.
    void reject() override;

private:
    void buildUi();
    void Vorlauf();
    void aktivieren();
    int SQL_VAKO010();
    int SQL_VAKO032();
    void ZeigPlatz(int row);
    void FormatBS(int type);
    void VersorgBS032(int row);
    void zustandB();
    void neuClick();
    void aendernClick();
    void speichernClick();
    void abbruchClick();
    void loeschenClick();
    void flurNrGetippt();

    core::TDataModule01& dm_;
    FlurstueckVW rules_;
    int platz_ = 0;
    qint64 flurLfdNr_ = 0;   // the row being changed
    core::GelesenerSatz gelesen_;   // and as it was read when opened for a change
    QString gespeichert_;    // its stored number

    QWidget *PPlatzauswahl = nullptr, *PFlurNrDaten = nullptr;
    QGroupBox* PBearb = nullptr;
    QLineEdit *EdPlatzsuche = nullptr, *EdPlatzIdNr = nullptr, *EdFlurNr = nullptr;
    QTableView *wwDBG010 = nullptr, *wwDBG032 = nullptr;
    core::GridModel *modell010_ = nullptr, *modell032_ = nullptr;
    QLabel *lblplatz = nullptr, *lblpident = nullptr, *lblobjekt = nullptr;
    QLabel *lblFNrId = nullptr, *lblObjektId = nullptr, *lblErstellt = nullptr, *lblGeaendert = nullptr;
    QToolButton* ImgSpeichern = nullptr;
    QPushButton *wwDBNav1Close = nullptr, *wwDBNav1Insert = nullptr, *wwDBNav1Edit = nullptr, *wwDBNav1Post = nullptr,
                *wwDBNav1Cancel = nullptr, *wwDBNav1Delete = nullptr;
};

} // namespace playgrounds
