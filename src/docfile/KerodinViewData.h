#pragma once
// A view's display state kept in the document file: the background image's
// path and size and the two transforms, world to image and image to screen.

#include <cstddef>
#include <vector>

#include "docfile/Display.h"
#include "platform/core/Text.h"

class CArchive;
class CPolyline;

class CKerodinViewData {
 public:
  // Bytes of a stored record with an empty path.
  static constexpr std::size_t kMinArchiveBytes = 4 + 8 + 8 + 2 * CDisplay::kArchiveBytes;

  CKerodinViewData();

  CString m_strImagePath;  // empty when there is no background image
  double m_imageHeight = 0;  // pixels
  double m_imageWidth = 0;
  CDisplay m_worldToImage;   // metres to image pixels
  CDisplay m_imageToScreen;  // image pixels to client pixels: the pan and the zoom

  // Path, height, width, then both transforms.
  void Serialize(CArchive& ar);

  // A point through both transforms, truncated toward zero.
  CPoint ProjectPoint(const CVector3D& p) const;
  // Every vertex through both transforms, truncated toward zero.
  std::vector<CPoint> ProjectPolyline(const CPolyline& polyline) const;

  bool operator==(const CKerodinViewData&) const = default;
};
