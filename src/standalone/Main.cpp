// The standalone program's entry point: JUCE's standalone wrapper supplies main()
// and creates this application.

#include "standalone/TornavelPasquelApplication.h"

START_JUCE_APPLICATION (lurio::TornavelPasquelApplication)
