// The main of every benchmark program: runs the benchmarks asked for and exits with a failure when
// one of them ended with an error (SkipWithError) or failed its run (benchsupport::Fail), so that
// a script or a check of the run that failed is never taken for a figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "runner/BenchFailure.h"

namespace {

bool g_failed = false;

// The report the command line asks for (--benchmark_format), noting any run that ended with an
// error.
class ErrorNotingReporter : public benchmark::BenchmarkReporter {
public:
    ErrorNotingReporter() : m_shown(benchmark::CreateDefaultDisplayReporter()) {
        m_shown->SetOutputStream(&std::cout);
        m_shown->SetErrorStream(&std::cerr);
    }
    bool ReportContext(const Context& context) override { return m_shown->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) g_failed = true;
        }
        m_shown->ReportRuns(runs);
    }
    void Finalize() override { m_shown->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_shown;
};

}  // namespace

namespace benchsupport {

void Fail(const std::string& why) {
    g_failed = true;
    std::fprintf(stderr, "%s\n", why.c_str());
}

bool Failed() { return g_failed; }

}  // namespace benchsupport

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ErrorNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return benchsupport::Failed() ? 1 : 0;
}
