#pragma once
// The band editors: the single value of a band and its one-third-octave
// values from 100 Hz to 5 kHz, with the choice of which one the calculation
// uses. CDialogAlpha (339) edits absorption coefficients, CDialogTL (347)
// transmission losses. An editor runs one modally on its own copy of a
// model band (EditBand); the band reaches the model when that editor
// applies its fields.

#include <memory>

#include "model/Band.h"
#include "platform/qt/DialogBase.h"

namespace Ui {
class DialogAlpha;
class DialogTL;
}  // namespace Ui

class CBandDialog : public DialogBase {
  Q_OBJECT
 public:
  static constexpr int kBandCount = 18;  // 100 Hz to 5 kHz
  static constexpr int kFirstThird = 3;  // their place in CBand::m_dThird

  // Shows the band, runs the dialog modally and, on OK, writes the single
  // value, the type (one-third octaves when the box is ticked, else single)
  // and the 18 values back; the 50 to 80 Hz values, the octave values and
  // the name stay. True on OK; on Cancel the band is unchanged.
  bool EditBand(CBand& band);

 protected:
  explicit CBandDialog(QWidget* parent) : DialogBase(parent) {}
  // Binds the controls to the members of the derived editor; the single
  // and band values lie between 0 and max.
  void SetUpExchange(double& single, int& fromBands, double (&bands)[kBandCount], double max);

 private:
  double* m_pSingle = nullptr;
  int* m_pFromBands = nullptr;
  double* m_pBands = nullptr;
};

class CDialogAlpha : public CBandDialog {
  Q_OBJECT
 public:
  explicit CDialogAlpha(QWidget* parent = nullptr);
  ~CDialogAlpha() override;

  double m_dAlpha = 0;   // αA,RTN, 0 to 1
  int m_bFromBands = 0;  // 1: the band values are used
  double m_dBand[kBandCount] = {};

 private:
  std::unique_ptr<Ui::DialogAlpha> m_ui;
};

class CDialogTL : public CBandDialog {
  Q_OBJECT
 public:
  explicit CDialogTL(QWidget* parent = nullptr);
  ~CDialogTL() override;

  double m_dTL = 0;      // RA,RTN [dB], 0 to 300
  int m_bFromBands = 0;  // 1: the band values are used
  double m_dBand[kBandCount] = {};

 private:
  std::unique_ptr<Ui::DialogTL> m_ui;
};
