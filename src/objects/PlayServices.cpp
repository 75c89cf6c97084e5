#include "objects/PlayServices.h"

#include "objects/ProjectLink.h"

int32_t cPlayServices::ApplyItemToHero(cItem&, cHero&)
{
    ReportMissing("play scene: ApplyItemToHero");
    return 0;
}

void cPlayServices::StartHitEffect(int32_t, const cRectD&, const cRectD&, int32_t)
{
    ReportMissing("play scene: hit effects");
}

int32_t cPlayServices::CheckFlowConds(cCharaBase&, cFlowRun&)
{
    ReportMissing("play scene: flow conditions (taken as failing)");
    return 0;
}

int32_t cPlayServices::RunHoldLoop()
{
    ReportMissing("play scene: hold loop");
    return 0;
}

void cPlayServices::SpawnChara(int32_t, int32_t, int32_t, int32_t, const cEdShot&, const cEdChara&, cCharaBase*)
{
    ReportMissing("play scene: character summons");
}

void cPlayServices::SpawnItem(int32_t, int32_t, const cEdShot&, const cEdItem&)
{
    ReportMissing("play scene: item summons");
}

int32_t cPlayServices::SpawnBlock(int32_t, int32_t, const cEdShot&, const cEdBlock&)
{
    ReportMissing("play scene: block summons");
    return 0;
}

int32_t cPlayServices::IsPositionBlocked(cStageObj&)
{
    ReportMissing("play scene: position test (taken as free)");
    return 0;
}

void cPlayServices::ShowPopupIcon(cHero&, int32_t, int32_t, int32_t) { ReportMissing("play scene: pop-up icons"); }

int32_t cPlayServices::ExitRequested()
{
    ReportMissing("play scene: exit request (taken as not set)");
    return 0;
}

void cPlayServices::StartEffect(int32_t, double, double, int32_t, int32_t, int32_t)
{
    ReportMissing("play scene: effect animations");
}

void cPlayServices::ClearEffects() { ReportMissing("play scene: effect animations"); }

void cPlayServices::StartScreenEffect(int32_t, int32_t, int32_t) { ReportMissing("play scene: screen effects"); }

void cPlayServices::StartScreenColor(const int32_t (&)[8]) { ReportMissing("play scene: screen colour"); }

int32_t cPlayServices::FindPictureById(int32_t)
{
    ReportMissing("play scene: pictures (none is found by its ID)");
    return 0;
}

int32_t cPlayServices::ShowPicture(const cPictureSetup&, int32_t)
{
    ReportMissing("play scene: pictures (not shown)");
    return 0;
}

void cPlayServices::RemovePicture(int32_t) { ReportMissing("play scene: pictures"); }

void cPlayServices::RemoveAllPictures() { ReportMissing("play scene: pictures"); }

int32_t cPlayServices::FindMessageById(int32_t)
{
    ReportMissing("play scene: message windows (none is found by its ID)");
    return 0;
}

int32_t cPlayServices::MessageSizeMatches(int32_t, const std::string&, int32_t)
{
    ReportMissing("play scene: message windows (texts are not measured)");
    return 0;
}

int32_t cPlayServices::ShowMessage(const cMessageSetup&, int32_t, int32_t)
{
    ReportMissing("play scene: message windows (none is shown)");
    return 0;
}

void cPlayServices::CloseMessage(int32_t) { ReportMissing("play scene: message windows (none is closed)"); }

void cPlayServices::BuildSightMask() { ReportMissing("play scene: sight mask"); }

cPlayServices& NullPlayServices()
{
    static cPlayServices services;
    return services;
}
