/*
 * Runs numbered jobs across forked processes and gathers their success into one result, with small
 * helpers for whole files and lookups beside it. A child shares no memory with the parent after
 * the fork, so its exit status is all that comes back through here; anything more a job measures
 * has to leave by another way, such as a file.
 */
#include "sweep_jobs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace course_solver {

std::string readText(const std::filesystem::path& file) {
    // A file that cannot be opened reads as empty text, just like an empty one.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

const Window* windowAt(const std::vector<Window>& list, int wind) {
    for (const Window& w : list)
        if (w.wind == wind)
            return &w;
    return nullptr;
}

int sweepJobs() {
    const char* jobs = std::getenv("VANTRY_SOLVER_JOBS");
    // atoi gives 0 for text that is not a number, so such a setting also means one child.
    return std::max(1, std::atoi(jobs ? jobs : "1"));
}

bool runInChildren(std::size_t count, int jobs, const std::function<bool(std::size_t)>& job) {
    // Children inherit the buffered output; flush it so it is not written twice.
    std::fflush(stdout);
    std::size_t next = 0;
    int running = 0;
    bool ok = true;
    // Filling free slots comes before waiting: with count 3 and jobs 2, jobs 0 and 1 start, one
    // wait frees a slot, then job 2 starts.
    while (next < count || running > 0) {
        if (next < count && running < jobs) {
            const std::size_t index = next++;
            const pid_t child = ::fork();
            if (child < 0) {
                ok = false;
                next = count;  // start no more; wait for the ones running
                continue;
            }
            if (child == 0) {
                const bool done = job(index);
                // _exit skips stdio's own flush, so the job's output would be lost without this
                // one.
                std::fflush(stdout);
                ::_exit(done ? 0 : 1);
            }
            ++running;
            continue;
        }
        int status = 0;
        if (::wait(&status) > 0) {
            --running;
            // A child killed by a signal counts as failed too; the remaining jobs still run.
            ok &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
        } else {
            break;  // no child left to wait for
        }
    }
    return ok;
}

}  // namespace course_solver
