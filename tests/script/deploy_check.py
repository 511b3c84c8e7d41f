#!/usr/bin/env python3
"""Reads the deploy files as their programs read them and checks them.

  deploy_check.py pod JOB_YAML OUT_DIR
      The Job as Kubernetes reads it (a YAML parser): its shape, then the
      pod's container as a run here would start it, every volume's
      mountPath moved to OUT_DIR/volumes/NAME: OUT_DIR/argv (the command
      and its arguments), OUT_DIR/env (NAME=VALUE), each NUL-separated,
      and OUT_DIR/workdir (the working folder as the image has it).
  deploy_check.py applied JOB_YAML COUNT < APPLIED_YAML
      What korvane-job.sh gave `kubectl apply`: the Job of JOB_YAML with
      completions COUNT, nothing else changed.
  deploy_check.py image DOCKERFILE DOCKERIGNORE JOB_YAML CHECKOUT PREFIX
      The image: the packages of its last stage give every library that
      the programs installed under PREFIX need (ldd, dpkg -S), and no
      library package that none of them loads; it runs as a user of its
      own, the Job's runAsUser; the context that .dockerignore leaves holds
      every file of the checkout's git and no build folder. A tree that is
      no git checkout (or with no git on the machine) has its files found
      by a walk, less .git and what .gitignore leaves out.
  deploy_check.py context DOCKERIGNORE CHECKOUT
      The build context alone, as the image's check reads it.
"""
import os
import re
import shlex
import subprocess
import sys

import yaml

problems = []


def problem(text):
    problems.append(text)


def finish():
    for p in problems:
        print("FAILED: " + p)
    sys.exit(1 if problems else 0)


def load_job(path):
    with open(path) as f:
        return yaml.safe_load(f)


def pod_spec(job):
    return job["spec"]["template"]["spec"]


def container(job):
    return pod_spec(job)["containers"][0]


def check_job(job):
    spec = job.get("spec", {})
    if job.get("apiVersion") != "batch/v1" or job.get("kind") != "Job":
        problem("not a batch/v1 Job")
    if spec.get("completionMode") != "Indexed":
        problem("the Job is not indexed")
    if not isinstance(spec.get("completions"), int) or spec["completions"] < 1:
        problem("no completions")
    # One index fails alone: a limit of tries for each index, no limit for
    # the Job as a whole that a failed index would reach for all.
    if not isinstance(spec.get("backoffLimitPerIndex"), int):
        problem("no backoffLimitPerIndex: one failed pod fails every index")
    if "backoffLimit" in spec:
        problem("backoffLimit set beside backoffLimitPerIndex")
    if "activeDeadlineSeconds" in spec:
        problem("the deadline is the whole Job's, not each batch's")
    pod = pod_spec(job)
    if not isinstance(pod.get("activeDeadlineSeconds"), int):
        problem("the pod has no deadline of its own")
    if pod.get("restartPolicy") != "Never":
        problem("a pod failure policy needs restartPolicy Never")
    name = container(job).get("name")
    fails_index = set()
    for rule in spec.get("podFailurePolicy", {}).get("rules", []):
        codes = rule.get("onExitCodes")
        if rule.get("action") == "FailIndex" and codes and codes.get("operator") == "In" \
                and codes.get("containerName", name) == name:
            fails_index.update(codes.get("values", []))
    if 2 not in fails_index:
        problem("a refused request (exit 2) does not fail its index at once")
    # As the API server's schema asks: a pod condition pattern names the
    # condition's type and its status, a string.
    for rule in spec.get("podFailurePolicy", {}).get("rules", []):
        for pattern in rule.get("onPodConditions", []):
            if not isinstance(pattern.get("type"), str) or pattern.get("status") not in ("True", "False", "Unknown"):
                problem("a pod condition pattern without a type and a status of \"True\", \"False\" or "
                        "\"Unknown\": %r" % pattern)
    context = pod.get("securityContext", {})
    if not context.get("runAsNonRoot") or not context.get("runAsUser"):
        problem("the pod does not run as a user of its own")
    volumes = {v["name"] for v in pod.get("volumes", [])}
    for m in container(job).get("volumeMounts", []):
        if m["name"] not in volumes:
            problem("mount of no volume: " + m["name"])


def pod(job_path, out):
    job = load_job(job_path)
    check_job(job)
    c = container(job)
    moves = sorted(((m["mountPath"].rstrip("/"), os.path.join(out, "volumes", m["name"]))
                    for m in c.get("volumeMounts", [])), key=lambda m: -len(m[0]))

    def moved(text):
        for path, to in moves:
            text = re.sub(re.escape(path) + r"(?=/|$|[^\w.-])", to, text)
        return text

    for path, to in moves:
        os.makedirs(to, exist_ok=True)
    argv = [moved(a) for a in c.get("command", []) + c.get("args", [])]
    if not argv or argv[0] != "/bin/sh":
        problem("the container's command is not a shell's: %r" % argv[:1])
    env = ["%s=%s" % (e["name"], moved(str(e["value"]))) for e in c.get("env", [])]
    with open(os.path.join(out, "argv"), "w") as f:
        f.write("".join(a + "\0" for a in argv))
    with open(os.path.join(out, "env"), "w") as f:
        f.write("".join(e + "\0" for e in env))
    with open(os.path.join(out, "workdir"), "w") as f:
        f.write(c.get("workingDir", "/"))
    finish()


def applied(job_path, count):
    want = load_job(job_path)
    docs = [d for d in yaml.safe_load_all(sys.stdin) if d]
    if len(docs) != 1:
        problem("kubectl apply was given %d documents, not the Job" % len(docs))
        finish()
    got = docs[0]
    if got.get("spec", {}).get("completions") != count:
        problem("completions %r, not the %d request files" % (got.get("spec", {}).get("completions"), count))
    want["spec"]["completions"] = count
    if got != want:
        problem("the applied Job differs from deploy/korvane-job.yaml in more than completions")
    finish()


# A Dockerfile's instructions, continuation lines joined, comments left out.
def instructions(path):
    lines, current = [], ""
    with open(path) as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not current and line.lstrip().startswith("#"):
                continue
            if line.endswith("\\"):
                current += line[:-1] + " "
                continue
            current += line
            if current.strip():
                word, _, rest = current.strip().partition(" ")
                lines.append((word.upper(), rest.strip()))
            current = ""
    return lines


def last_stage(path):
    stage = []
    for word, rest in instructions(path):
        if word == "FROM":
            stage = []
        stage.append((word, rest))
    return stage


def installed_packages(stage):
    names = set()
    for word, rest in stage:
        if word != "RUN":
            continue
        for command in re.split(r"&&|;|\|\|", rest):
            args = shlex.split(command)
            if args[:2] == ["apt-get", "install"]:
                names.update(a for a in args[2:] if not a.startswith("-"))
    return names


def package_of(path):
    # dpkg knows a library by the path its package installs it under, which
    # on a merged /usr may be the other one of /lib and /usr/lib.
    real = os.path.realpath(path)
    tries = [path, real]
    for p in list(tries):
        if p.startswith("/usr/lib/"):
            tries.append(p[len("/usr"):])
        elif p.startswith("/lib/"):
            tries.append("/usr" + p)
    for p in tries:
        r = subprocess.run(["dpkg", "-S", p], capture_output=True, text=True)
        if r.returncode == 0:
            return r.stdout.split(":")[0].strip()
    return None


def ldd(path):
    r = subprocess.run(["ldd", path], capture_output=True, text=True)
    found = {}
    for line in r.stdout.splitlines():
        m = re.match(r"\s*(\S+) => (\S+) \(", line)
        if m:
            found[m.group(1)] = m.group(2)
        elif "not found" in line:
            problem("%s: %s" % (path, line.strip()))
    return found


def needed(path):
    r = subprocess.run(["readelf", "-d", path], capture_output=True, text=True)
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", r.stdout)


# The packages that Debian's base image has already.
BASE_IMAGE = {"libc6", "libgcc-s1", "libstdc++6", "zlib1g"}


# The patterns of an ignore file, blank and comment lines left out.
def pattern_lines(path):
    with open(path) as f:
        return [line.strip() for line in f if line.strip() and not line.strip().startswith("#")]


def dockerignore_matcher(path):
    rules = []
    if not os.path.exists(path):
        problem("no " + path)
        return lambda name: False
    for line in pattern_lines(path):
        keep = line.startswith("!")
        pattern = os.path.normpath(line.lstrip("!").strip().lstrip("/"))
        rules.append((keep, glob_regex(pattern)))

    def left_out(name):
        # As the builder reads it: the last rule that matches the path or
        # one of the folders it lies in decides.
        parts = name.split("/")
        out = False
        for keep, rx in rules:
            if any(rx.fullmatch("/".join(parts[:i])) for i in range(1, len(parts) + 1)):
                out = not keep
        return out

    return left_out


def glob_regex(pattern):
    rx, i = "", 0
    while i < len(pattern):
        c = pattern[i]
        if pattern.startswith("**/", i):
            rx += "(?:.*/)?"
            i += 3
            continue
        if pattern.startswith("**", i):
            rx += ".*"
            i += 2
            continue
        rx += {"*": "[^/]*", "?": "[^/]"}.get(c, re.escape(c))
        i += 1
    return re.compile(rx)


def gitignore_matcher(checkout):
    # As git reads the top .gitignore: a pattern with a "/" before its end is
    # anchored at the top, one without matches a name at any depth, a
    # trailing "/" matches folders only.
    rules = []
    path = os.path.join(checkout, ".gitignore")
    for line in pattern_lines(path) if os.path.exists(path) else []:
        pattern = line.rstrip("/")
        rules.append((glob_regex(pattern.lstrip("/")), "/" in pattern, line.endswith("/")))

    def ignored(name, folder):
        for rx, anchored, folders in rules:
            if folders and not folder:
                continue
            if rx.fullmatch(name if anchored else name.rsplit("/", 1)[-1]):
                return True
        return False

    return ignored


def checkout_files(checkout):
    # git's list where git is there and the tree is its checkout.
    try:
        r = subprocess.run(["git", "-C", checkout, "ls-files", "-z"], capture_output=True, text=True)
        if r.returncode == 0 and r.stdout:
            return [f for f in r.stdout.split("\0") if f]
    except OSError:
        pass
    ignored = gitignore_matcher(checkout)
    found = []
    for root, folders, files in os.walk(checkout):
        here = os.path.relpath(root, checkout)
        here = "" if here == "." else here + "/"
        folders[:] = sorted(d for d in folders if d != ".git" and not ignored(here + d, True))
        found += [here + f for f in sorted(files) if f != ".git" and not ignored(here + f, False)]
    return found


def image(dockerfile, dockerignore, job_path, checkout, prefix):
    stage = last_stage(dockerfile)
    listed = installed_packages(stage)
    # Every library a program or library of the prefix loads, by package.
    programs = []
    for folder in ("bin", "lib", "lib64"):
        for root, _, files in os.walk(os.path.join(prefix, folder)):
            for f in files:
                p = os.path.join(root, f)
                if not os.path.islink(p) and open(p, "rb").read(4) == b"\x7fELF":
                    programs.append(p)
    if not programs:
        problem("no program installed under " + prefix)
    direct, loaded = {}, set()
    prefix_real = os.path.realpath(prefix)
    for p in programs:
        libs = ldd(p)
        for name, where in libs.items():
            if os.path.realpath(where).startswith(prefix_real + "/"):
                continue
            pkg = package_of(where)
            if pkg is None:
                problem("%s loads %s, of no package" % (p, where))
                continue
            loaded.add(pkg)
            if name in needed(p):
                direct.setdefault(pkg, set()).add(os.path.basename(p))
    for pkg, users in sorted(direct.items()):
        base = pkg.split(":")[0]
        if base not in listed and base not in BASE_IMAGE:
            problem("the image installs no %s, which %s load%s" % (base, ", ".join(sorted(users)),
                                                                  "" if len(users) > 1 else "s"))
    for pkg in sorted(listed):
        if pkg.startswith("lib") and pkg not in {p.split(":")[0] for p in loaded}:
            problem("the image installs %s, which no installed program loads" % pkg)
    # Its own user, the one the Job's pods run as.
    users = [rest for word, rest in stage if word == "USER"]
    if not users or users[-1] in ("root", "0"):
        problem("the image runs as root")
    else:
        uid = None
        for word, rest in stage:
            m = re.search(r"useradd\b[^&;]*--uid (\d+)[^&;]*\b%s\b" % re.escape(users[-1]), rest) if word == "RUN" else None
            if m:
                uid = int(m.group(1))
        job = load_job(job_path)
        want = pod_spec(job).get("securityContext", {}).get("runAsUser")
        if uid is None:
            problem("the image makes no user %s of its own (useradd --uid)" % users[-1])
        elif uid != want:
            problem("the image's user has uid %s, the Job runs as %s" % (uid, want))
    check_context(dockerignore, checkout)
    finish()


def check_context(dockerignore, checkout):
    left_out = dockerignore_matcher(dockerignore)
    tracked = checkout_files(checkout)
    if not tracked:
        problem("no file found in " + checkout)
    for f in tracked:
        if left_out(f):
            problem("the build context leaves out " + f)
    for f in ["build/CMakeCache.txt", "build/tests/korvane_tests", "build-fuzz/build.ninja",
              "build-asan/lib/libx.so", ".git/HEAD", "tests/x.kvtmp"]:
        if not left_out(f):
            problem("the build context holds " + f)


if __name__ == "__main__":
    what = sys.argv[1] if len(sys.argv) > 1 else ""
    if what == "pod" and len(sys.argv) == 4:
        pod(sys.argv[2], sys.argv[3])
    elif what == "applied" and len(sys.argv) == 4:
        applied(sys.argv[2], int(sys.argv[3]))
    elif what == "image" and len(sys.argv) == 7:
        image(*sys.argv[2:7])
    elif what == "context" and len(sys.argv) == 4:
        check_context(sys.argv[2], sys.argv[3])
        finish()
    else:
        print(__doc__)
        sys.exit(2)
