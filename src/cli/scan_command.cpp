#include "cli/scan_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "base/question_port.h"
#include "cli/progress.h"
#include "run/session.h"
#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"

namespace tessmar::cli {

namespace {

namespace fs = std::filesystem;

int Report(std::ostream& log, const RunError& e) {
  log << "tessmar: " << e.what() << '\n';
  return e.Status();
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A marker: written to a temporary name and renamed, so that a marker that
// exists is complete.
bool WriteMarker(const fs::path& folder, const char* name, int status, double wall) {
  const fs::path tmp = folder / (std::string(name) + ".tmp");
  {
    std::ofstream m(tmp, std::ios::binary | std::ios::trunc);
    m << "status = " << status << "\nwall = " << std::setprecision(6) << wall << "\n";
    if (!m) return false;
  }
  std::error_code ec;
  fs::rename(tmp, folder / name, ec);
  return !ec;
}

std::string ThisProgram() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("tessmar") : p.string();
}

// One running point.
struct Child {
  pid_t pid = -1;
  std::size_t point = 0;
  double start = 0;
};

// Start `program run run.toml -o out` in the point's folder with its log.
pid_t StartPoint(const std::string& program, const fs::path& folder) {
  const std::string dir = folder.string();
  const std::string logPath = (folder / kPointLog).string();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only async-signal-safe calls until exec.
  if (chdir(dir.c_str()) != 0) _exit(127);
  const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) _exit(127);
  dup2(fd, STDOUT_FILENO);
  dup2(fd, STDERR_FILENO);
  close(fd);
  const int null = open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, STDIN_FILENO);
  const char* argv[] = {program.c_str(), "run", kPointRunFile, "-o", kPointOutput, nullptr};
  execv(program.c_str(), const_cast<char* const*>(argv));
  _exit(127);
}

class ScanProgress {
 public:
  ScanProgress(std::ostream& log, bool live, std::size_t total, std::size_t skipped, int jobs)
      : log_(log), live_(live), total_(total), skipped_(skipped), jobs_(jobs) {
    start_ = ProgressLine::SteadySeconds();
  }
  void Show(std::size_t done, std::size_t failed, std::size_t running, double now, bool force) {
    if (!live_ || (!force && now - lastDraw_ < 0.2)) return;
    lastDraw_ = now;
    const std::string text = Text(done, failed, running, now);
    log_ << '\r' << text;
    if (text.size() < shown_) log_ << std::string(shown_ - text.size(), ' ');
    log_ << std::flush;
    shown_ = text.size();
  }
  // A point ended: on a terminal the line is cleared first; elsewhere one
  // line per point.
  void Ended(const std::string& folder, bool ok, double wall, std::size_t done, std::size_t failed,
             std::size_t running, double now) {
    Clear();
    if (ok) {
      ++ranOk_;
      ranWall_ += wall;
    }
    log_ << "scan: " << folder << (ok ? " done" : " FAILED (see its run.log)") << " in "
         << Duration(wall) << "; " << Text(done, failed, running, now) << '\n';
  }
  void Clear() {
    if (live_ && shown_ > 0) log_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
  }
  std::string Text(std::size_t done, std::size_t failed, std::size_t running, double now) const {
    std::ostringstream s;
    s << done << " of " << total_ << " done";
    if (skipped_) s << " (" << skipped_ << " before)";
    s << ", " << failed << " failed, " << running << " running, wall " << Duration(now - start_);
    const std::size_t left = total_ - done - failed;
    if (ranOk_ > 0 && left > 0) {
      // Each point costs about the mean of those run so far; `jobs` at a time.
      const double mean = ranWall_ / static_cast<double>(ranOk_);
      const double waves = std::ceil(static_cast<double>(left) / jobs_);
      s << ", ETA " << Duration(mean * waves);
    }
    return s.str();
  }

 private:
  std::ostream& log_;
  bool live_;
  std::size_t total_, skipped_;
  int jobs_;
  double start_ = 0, lastDraw_ = -1;
  std::size_t shown_ = 0, ranOk_ = 0;
  double ranWall_ = 0;
};

}  // namespace

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string SbatchScript(const std::string& scanDir, const std::vector<std::string>& folders,
                         const std::string& program, const std::string& partition,
                         const std::string& time) {
  std::ostringstream s;
  s << "#!/bin/bash\n"
    << "# A parameter scan of tessmar as a job array: task i runs point i.\n"
    << "#SBATCH --job-name=tessmar-scan\n"
    << "#SBATCH --array=0-" << (folders.empty() ? 0 : folders.size() - 1) << "\n"
    << "#SBATCH --ntasks=1\n"
    << "#SBATCH --cpus-per-task=1\n"
    << "#SBATCH --output=" << scanDir << "/slurm-%A_%a.out\n";
  if (!partition.empty()) s << "#SBATCH --partition=" << partition << "\n";
  if (!time.empty()) s << "#SBATCH --time=" << time << "\n";
  s << "\nprogram=" << ShellQuote(program) << "\npoints=(\n";
  for (const auto& f : folders) s << "  " << ShellQuote(f) << "\n";
  s << ")\n"
    << "point=\"${points[$SLURM_ARRAY_TASK_ID]}\"\n"
    << "cd \"$point\" || exit 1\n"
    << "# A point marked done is not run again (a resubmitted scan resumes).\n"
    << "[ -e " << kDoneMarker << " ] && exit 0\n"
    << "rm -f " << kFailedMarker << "\n"
    << "rm -rf -- " << kPointOutput << "\n"
    << "start=$(date +%s.%N)\n"
    << "\"$program\" run " << kPointRunFile << " -o " << kPointOutput << " > " << kPointLog
    << " 2>&1\n"
    << "status=$?\n"
    << "wall=$(awk -v a=\"$start\" -v b=\"$(date +%s.%N)\" 'BEGIN { printf \"%.6g\", b - a }')\n"
    << "marker=" << kDoneMarker << "\n"
    << "[ \"$status\" -ne 0 ] && marker=" << kFailedMarker << "\n"
    << "printf 'status = %d\\nwall = %s\\n' \"$status\" \"$wall\" > \"$marker.tmp\"\n"
    << "mv \"$marker.tmp\" \"$marker\"\n"
    << "exit \"$status\"\n";
  return s.str();
}

int ScanCommand(const ScanOptions& o, std::ostream& out, std::ostream& log) {
  // 1. Everything that can be checked before anything is written.
  std::vector<ScanAxis> axes;
  std::vector<ScanPoint> points;
  std::vector<std::string> texts;
  try {
    if (o.vary.empty())
      throw RunError("--vary", "", "", "give at least one --vary table.key=values");
    std::set<std::string> keys;
    for (const auto& v : o.vary) {
      axes.push_back(ParseVary(v));
      if (!keys.insert(axes.back().key).second)
        throw RunError("--vary " + axes.back().key, "", "", "the key is varied twice");
    }
    std::size_t total = 1;
    for (const auto& a : axes) {
      total *= a.values.size();
      if (total > 100000)
        throw RunError("--vary", "", "", "more than 100000 points: scan a smaller grid");
    }
    if (o.outDir.empty()) throw RunError("-o", "", "", "give the scan folder");
    std::error_code ec;
    if (fs::exists(o.outDir, ec) && !fs::is_directory(o.outDir, ec))
      throw RunError("-o " + o.outDir, "", "", "is a file, not a folder");
    if (o.slurm && !o.time.empty()) {
      // HH:MM:SS, or the other forms Slurm reads: digits, ':' and '-' only.
      if (o.time.find_first_not_of("0123456789:-") != std::string::npos)
        throw RunError("--time " + o.time, "", "", "expects HH:MM:SS");
    }
    if (o.partition.find_first_of(" \t\n'\"\\$`") != std::string::npos)
      throw RunError("--partition " + o.partition, "", "", "is not a partition name");
    if (!o.slurm && (o.submit || !o.partition.empty() || !o.time.empty()))
      throw RunError("--submit", "", "", "--submit, --partition and --time go with --slurm");

    LoadRunFile(o.file);  // a readable run file within the size limit
    // Names of files relative to the run file follow it into the points' folders.
    const std::string base =
        AnchorFileNames(ReadText(o.file), o.file, fs::absolute(o.file).parent_path().string());
    points = ExpandGrid(axes);
    ScriptedQuestionPort quiet;
    TSession session(&quiet);
    const std::vector<RunTable> tables = session.Tables();
    for (const auto& p : points) {
      texts.push_back(PointRunText(base, o.file, axes, p));
      const auto problems = CheckRunFile(ParseRunFile(texts.back(), o.file), tables);
      for (const auto& e : problems) {
        // A problem with a varied key is the --vary's; its line in the
        // point's file is not one of the base file.
        std::string varied;
        for (std::size_t a = 0; a < axes.size(); ++a)
          if (!e.Key().empty() && axes[a].key == e.Table() + "." + e.Key())
            varied = "--vary " + axes[a].key + "=" + p.values[a];
        log << "tessmar: "
            << (varied.empty() ? std::string(e.what())
                               : RunError(varied, e.Table(), e.Key(), e.What()).what())
            << '\n';
      }
      if (!problems.empty()) return kExitBadInput;
    }
  } catch (const RunError& e) {
    return Report(log, e);
  }

  // 2. The folders, their run files and the manifest.
  const fs::path dir = fs::absolute(o.outDir);
  std::vector<fs::path> folders;
  std::vector<bool> done;
  {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
      return Report(
          log, RunError("-o " + o.outDir, "", "", "cannot create the scan folder: " + ec.message(),
                        kExitRunFailed));
    std::string manifest = "index\tfolder";
    for (const auto& a : axes) manifest += "\t" + a.key;
    manifest += "\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
      const fs::path f = dir / points[i].folder;
      folders.push_back(f);
      fs::create_directories(f, ec);
      done.push_back(fs::exists(f / kDoneMarker, ec));
      // A finished point keeps the run file it ran with.
      std::string error;
      if (!done.back() && !WriteRunFileText((f / kPointRunFile).string(), texts[i], error))
        return Report(log, RunError((f / kPointRunFile).string(), "", "", error, kExitRunFailed));
      manifest += std::to_string(points[i].index) + "\t" + points[i].folder;
      for (const auto& v : points[i].values) manifest += "\t" + v;
      manifest += "\n";
    }
    std::string error;
    if (!WriteRunFileText((dir / kManifest).string(), manifest, error))
      return Report(log, RunError((dir / kManifest).string(), "", "", error, kExitRunFailed));
  }
  const std::string program = o.program.empty() ? ThisProgram() : o.program;

  // 3a. Slurm: the job array, submitted on request.
  if (o.slurm) {
    std::vector<std::string> names;
    for (const auto& f : folders) names.push_back(f.string());
    const fs::path script = dir / "scan.sbatch";
    std::string error;
    if (!WriteRunFileText(script.string(),
                          SbatchScript(dir.string(), names, program, o.partition, o.time), error))
      return Report(log, RunError(script.string(), "", "", error, kExitRunFailed));
    fs::permissions(script, fs::perms::owner_exec, fs::perm_options::add);
    out << "scan: " << points.size() << " points; job array " << script.string() << '\n';
    if (!o.submit) return 0;
    const std::string command = "sbatch --parsable " + ShellQuote(script.string()) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
      return Report(log, RunError("--submit", "", "", "cannot run sbatch", kExitRunFailed));
    std::string answer;
    char buf[256];
    while (answer.size() < 65536 && fgets(buf, sizeof buf, pipe)) answer += buf;
    const int status = pclose(pipe);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    if (status != 0)
      return Report(log, RunError("--submit", "", "", "sbatch failed: " + answer, kExitRunFailed));
    // --parsable answers "JOBID" or "JOBID;CLUSTER" on its last line (a
    // warning may come before it).
    const auto nl = answer.rfind('\n');
    const std::string last = nl == std::string::npos ? answer : answer.substr(nl + 1);
    const std::string id = last.substr(0, last.find(';'));
    if (id.empty() || id.find_first_not_of("0123456789_") != std::string::npos)
      return Report(
          log, RunError("--submit", "", "", "sbatch gave no job id: " + answer, kExitRunFailed));
    out << "Submitted job array " << id << '\n';
    return 0;
  }

  // 3b. Locally: at most `jobs` points at a time.
  const int jobs =
      o.jobs > 0 ? o.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  std::size_t skipped = 0;
  std::vector<std::size_t> queue;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (done[i])
      ++skipped;
    else
      queue.push_back(i);
  ScanProgress progress(log, o.terminal, points.size(), skipped, jobs);
  std::vector<Child> running;
  std::size_t nDone = skipped, nFailed = 0, next = 0;
  if (skipped > 0) log << "scan: " << skipped << " points done before, skipped\n";
  while (next < queue.size() || !running.empty()) {
    while (next < queue.size() && running.size() < static_cast<std::size_t>(jobs)) {
      const std::size_t i = queue[next++];
      std::error_code ec;
      fs::remove(folders[i] / kFailedMarker, ec);
      fs::remove_all(folders[i] / kPointOutput, ec);  // a fresh start: histories append
      Child c;
      c.point = i;
      c.start = ProgressLine::SteadySeconds();
      c.pid = StartPoint(program, folders[i]);
      if (c.pid < 0) {
        WriteMarker(folders[i], kFailedMarker, 127, 0);
        ++nFailed;
        progress.Ended(points[i].folder, false, 0, nDone, nFailed, running.size(),
                       ProgressLine::SteadySeconds());
        continue;
      }
      running.push_back(c);
    }
    int status = 0;
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    const double now = ProgressLine::SteadySeconds();
    if (pid <= 0) {
      progress.Show(nDone, nFailed, running.size(), now, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    const auto it = std::find_if(running.begin(), running.end(),
                                 [pid](const Child& c) { return c.pid == pid; });
    if (it == running.end()) continue;
    const Child c = *it;
    running.erase(it);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const double wall = now - c.start;
    const bool ok = code == 0 && WriteMarker(folders[c.point], kDoneMarker, code, wall);
    if (!ok) WriteMarker(folders[c.point], kFailedMarker, code, wall);
    (ok ? nDone : nFailed) += 1;
    progress.Ended(points[c.point].folder, ok, wall, nDone, nFailed, running.size(), now);
  }
  progress.Clear();
  out << "scan: " << points.size() << " points, " << nDone << " done, " << nFailed << " failed; "
      << dir.string() << '\n';
  return nFailed == 0 ? 0 : kExitRunFailed;
}

}  // namespace tessmar::cli
