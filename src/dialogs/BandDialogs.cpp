/*
 * Edits a `CBand` in a modal dialog as one value or as third-octave bands. Each subclass
 * constructor builds its form, then calls `SetUpExchange` to bind its own members, with the upper
 * limit of its quantity, to the controls. `EditBand` copies the band into those members through
 * the stored pointers, runs the dialog, and copies the values back only when it ends with OK.
 */
#include "dialogs/BandDialogs.h"

#include "app/ControlIds.h"
#include "model/InputLimits.h"
#include "platform/qt/FrameworkIds.h"
#include "ui_339-alpha.h"
#include "ui_347-tl.h"

// Leaves the band untouched when the dialog ends any other way than OK.
bool CBandDialog::EditBand(CBand& band) {
  *m_pSingle = band.m_dValue;
  *m_pFromBands = band.m_nType != EBandType::Single ? 1 : 0;
  // The dialog shows `kBandCount` bands, taken from the band's third-octave array starting at
  // `kFirstThird`.
  for (int i = 0; i < kBandCount; ++i) m_pBands[i] = band.m_dThird[kFirstThird + i];
  if (DoModal() != IDOK) return false;
  band.m_dValue = *m_pSingle;
  // Any stored type other than Single is shown checked and comes back as ThirdOctave.
  band.m_nType = *m_pFromBands != 0 ? EBandType::ThirdOctave : EBandType::Single;
  for (int i = 0; i < kBandCount; ++i) band.m_dThird[kFirstThird + i] = m_pBands[i];
  return true;
}

// Must run before `EditBand`, which reads and writes through the pointers set here. Each value,
// single or per band, is limited to the range 0 to `max`.
void CBandDialog::SetUpExchange(double& single, int& fromBands, double (&bands)[kBandCount], double max) {
  m_pSingle = &single;
  m_pFromBands = &fromBands;
  m_pBands = bands;
  BindControls();
  std::vector<DdxField> rows = {DdxField::Double(IDC_BAND_SINGLE, single, 0, max),
                                DdxField::Check(IDC_BAND_FROM_BANDS, fromBands)};
  // Band `i` is bound to the control `IDC_BAND_FIRST + i`.
  for (int i = 0; i < kBandCount; ++i) rows.push_back(DdxField::Double(IDC_BAND_FIRST + i, bands[i], 0, max));
  SetDataExchange(std::move(rows));
}

CDialogAlpha::CDialogAlpha(QWidget* parent) : CBandDialog(parent), m_ui(std::make_unique<Ui::DialogAlpha>()) {
  m_ui->setupUi(this);
  SetUpExchange(m_dAlpha, m_bFromBands, m_dBand, Limits::kAbsorption.hi);
}

CDialogAlpha::~CDialogAlpha() = default;

CDialogTL::CDialogTL(QWidget* parent) : CBandDialog(parent), m_ui(std::make_unique<Ui::DialogTL>()) {
  m_ui->setupUi(this);
  SetUpExchange(m_dTL, m_bFromBands, m_dBand, Limits::kTransmissionLoss.hi);
}

CDialogTL::~CDialogTL() = default;
