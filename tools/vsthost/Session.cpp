#include "tools/vsthost/Session.h"

#include "tools/vsthost/Text.h"

namespace Orvik::VstHost
{

CLogFile::~CLogFile()
{
    if (file && file != stderr)
        std::fclose(file);
}

bool OpenLog(const Options& options, CLogFile& log)
{
    if (!options.logPath)
        return true;
    if (*options.logPath == "-")
    {
        log.file = stderr;
        return true;
    }
    log.file = std::fopen(options.logPath->c_str(), "w");
    if (!log.file)
    {
        ReportFailure("cannot write the log " + *options.logPath);
        return false;
    }
    return true;
}

bool LoadPlugin(CPluginHost& host, const std::string& path, const Options& options, double rate)
{
    host.SetSampleRate(rate);
    host.SetBlockSize(options.blockSize);
    std::string error;
    if (!host.Load(path, error))
    {
        ReportFailure(error);
        return false;
    }
    host.Dispatch(effOpen);
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    host.Dispatch(effSetBlockSize, 0, options.blockSize);
    AEffect* effect = host.Effect();
    if (options.program)
    {
        if (*options.program >= effect->numPrograms)
        {
            ReportFailure("program " + std::to_string(*options.program) +
                          " does not exist: the plug-in has " + std::to_string(effect->numPrograms) +
                          " programs");
            return false;
        }
        host.Dispatch(effBeginSetProgram);
        host.Dispatch(effSetProgram, 0, *options.program);
        host.Dispatch(effEndSetProgram);
    }
    for (const ParameterSetting& setting : options.parameters)
    {
        if (setting.index >= effect->numParams)
        {
            ReportFailure("parameter " + std::to_string(setting.index) + " does not exist: the plug-in has " +
                          std::to_string(effect->numParams) + " parameters");
            return false;
        }
        effect->setParameter(effect, setting.index, setting.value);
    }
    return true;
}

void PrintParameters(const CPluginHost& host)
{
    AEffect* effect = host.Effect();
    for (VstInt32 i = 0; i < effect->numParams; ++i)
    {
        const float value = effect->getParameter(effect, i);
        std::printf("parameter %d: name %s label %s display %s value %s\n", i,
                    QuoteText(host.DispatchText(effGetParamName, i)).c_str(),
                    QuoteText(host.DispatchText(effGetParamLabel, i)).c_str(),
                    QuoteText(host.DispatchText(effGetParamDisplay, i)).c_str(), RealText(value).c_str());
    }
}

void PrintCurrentProgram(const CPluginHost& host)
{
    std::printf("current program: %lld %s\n", static_cast<long long>(host.Dispatch(effGetProgram)),
                QuoteText(host.DispatchText(effGetProgramName)).c_str());
}

} // namespace Orvik::VstHost
