"""One goal of a benchmark, printed the same way by every benchmark: what is measured, the figure over
what it is held against, the ratio and the limit. With TUNELIFT_BENCH_GOALS naming a file (as
`make bench` does), the line is also added to it, so that the run ends with every goal in one list.
"""
import os


def goal(what, figure, reference, limit, unit):
    """`figure` over `reference` (both in `unit`) must be at most `limit`."""
    ratio = figure / reference
    line = (f'goal  {what}: {figure:.1f} {unit} / {reference:.1f} {unit} = {ratio:.2f} '
            f'(at most {limit:.2f}): {"met" if ratio <= limit else "missed"}')
    print(line, flush=True)
    summary = os.environ.get('TUNELIFT_BENCH_GOALS')
    if summary:
        os.makedirs(os.path.dirname(os.path.abspath(summary)), exist_ok=True)
        with open(summary, 'a') as f:
            f.write(line + '\n')
    return ratio
