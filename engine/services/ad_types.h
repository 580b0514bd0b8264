#pragma once
// Types shared by the advertising front (AdService), its local network and presenters.
#include <string>

namespace engine::ads {

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, MRec };
// "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC": the format names revenue reports use.
const char* FormatLabel(AdFormat format);

enum class AdViewPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};

enum class ErrorCode : int {
  Unspecified = -1,
  NoFill = 204,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  NotInitialized = -5601,
  InvalidAdUnitId = -5603,
  PresentationFailed = -5602,
};

// The code's name as the SDK spells it ("NoFill", "NoNetwork", ...).
const char* ErrorCodeName(ErrorCode code);

struct ErrorInfo {
  ErrorCode code = ErrorCode::Unspecified;
  std::string message;
  int Code() const { return static_cast<int>(code); }
};

struct AdInfo {
  std::string adUnitIdentifier;
  AdFormat format = AdFormat::Interstitial;
  std::string networkName;
  std::string placement;
  double revenue = 0.0;  // USD for this impression
  std::string revenuePrecision = "estimated";
};

struct Reward {
  std::string label;
  int amount = 0;
};

struct SdkConfiguration {
  bool isSuccessfullyInitialized = false;
  std::string countryCode;
};

}  // namespace engine::ads
