#pragma once
// A library header that wrongly includes Qt; the layering check must refuse it.
#  include <QtCore/QString>
